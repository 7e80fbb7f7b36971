/*
 * Builds the program's modal dialogs from Qt's own and turns their outcome into plain values. The
 * message boxes pass through run(), which takes captions and roles in order and answers with the
 * index of the chosen button; the yes/no questions compare that index with 0. Password, disc and
 * folder requests use their own dialogs, and report giving up as nullopt or an empty string.
 */
#include "app/DialogService.h"

#include "app/DiscChoice.h"
#include "app/DiscFinder.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace skyrell {

// For example, "Disk full" becomes "Disk full." because 'l' has a higher code than '.', while a
// message ending in '.', '!' or ')' comes back unchanged. An empty message is tested first, as
// back() needs a character.
QString DialogService::reportText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

namespace {

// Shows one box and returns the position in `buttons` of the button chosen. defaultButton and
// escapeButton are positions in the same list, so reordering a caller's buttons means changing its
// indexes and its comparison as well.
int run(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
        std::initializer_list<std::pair<QString, QMessageBox::ButtonRole>> buttons, int defaultButton,
        int escapeButton)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> added;
    for (const auto &[caption, role] : buttons)
        added << box.addButton(caption, role);
    // value() gives null instead of failing when an index is past the end. The cast is needed
    // because addButton's results are kept as QAbstractButton and this call takes a QPushButton.
    box.setDefaultButton(qobject_cast<QPushButton *>(added.value(defaultButton)));
    box.setEscapeButton(added.value(escapeButton));
    box.exec();
    // The close box counts as the escape button.
    const int chosen = int(added.indexOf(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
}

QString appTitle() { return QString::fromLatin1(DialogService::ApplicationTitle); }

} // namespace

void MessageBoxDialogs::error(const QString &text)
{
    run(m_parent, QMessageBox::Critical, QStringLiteral("Error"), text, {{QStringLiteral("OK"), QMessageBox::AcceptRole}},
        0, 0);
}

bool MessageBoxDialogs::confirm(const QString &text)
{
    // "&Yes" is at position 0 and "&No" at 1, so Esc returns 1 and the answer is false.
    return run(m_parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
               {{QStringLiteral("&Yes"), QMessageBox::YesRole}, {QStringLiteral("&No"), QMessageBox::NoRole}}, 0, 1)
           == 0;
}

void MessageBoxDialogs::information(const QString &text)
{
    run(m_parent, QMessageBox::Information, QStringLiteral("Information"), text,
        {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0, 0);
}

void MessageBoxDialogs::plain(const QString &text)
{
    run(m_parent, QMessageBox::NoIcon, appTitle(), text, {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0, 0);
}

void MessageBoxDialogs::errorReport(const QString &message)
{
    run(m_parent, QMessageBox::Critical, appTitle(), reportText(message),
        {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0, 0);
}

bool MessageBoxDialogs::startupFailure(const QString &text)
{
    // OK is position 0; Cancel, Esc and the close box give 1 and so false.
    return run(m_parent, QMessageBox::Critical, QStringLiteral("Error"), text,
               {{QStringLiteral("OK"), QMessageBox::AcceptRole}, {QStringLiteral("Cancel"), QMessageBox::RejectRole}},
               0, 1)
           == 0;
}

bool MessageBoxDialogs::errorYesNo(const QString &text)
{
    return run(m_parent, QMessageBox::Critical, QStringLiteral("Error"), text,
               {{QStringLiteral("&Yes"), QMessageBox::YesRole}, {QStringLiteral("&No"), QMessageBox::NoRole}}, 0, 1)
           == 0;
}

bool MessageBoxDialogs::confirmOkCancel(const QString &text)
{
    return run(m_parent, QMessageBox::Question, QStringLiteral("Confirm"), text,
               {{QStringLiteral("OK"), QMessageBox::AcceptRole}, {QStringLiteral("Cancel"), QMessageBox::RejectRole}},
               0, 1)
           == 0;
}

std::optional<QString> MessageBoxDialogs::password(const QString &fileName, bool retry)
{
    const QString prompt = retry ? QStringLiteral("The password is not correct. Enter the password of %1:").arg(fileName)
                                 : QStringLiteral("%1 is protected. Enter its password:").arg(fileName);
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, appTitle(), prompt, QLineEdit::Password, QString(), &ok);
    // `ok` tells an empty password that was confirmed from a cancelled prompt; testing the text
    // for emptiness would mix the two.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<int> MessageBoxDialogs::chooseDisc(const std::vector<FoundDisc> &discs)
{
    DiscChoice dialog(discs, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // May be -1 when no row is current; DiscChoice::atStart() checks the range before using it.
    return dialog.chosen();
}

QString MessageBoxDialogs::discFolder(const QString &start)
{
    return QFileDialog::getExistingDirectory(m_parent, QStringLiteral("Open Disc"), start);
}

} // namespace skyrell
