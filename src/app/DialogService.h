#pragma once

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace skyrell {

struct FoundDisc;

// Every modal message box of the program goes through here, so tests can
// answer them without a real dialog.
class DialogService {
public:
    virtual ~DialogService() = default;

    static constexpr const char *ApplicationTitle = "Skyrell CD Viewer";

    // Title "Error", error icon, "OK".
    virtual void error(const QString &text) = 0;
    // Title "Confirm", question icon, "&Yes" (default) and "&No" (Esc, close box). True for Yes.
    virtual bool confirm(const QString &text) = 0;
    // Title "Information", information icon, "OK".
    virtual void information(const QString &text) = 0;
    // No icon, "OK", captioned with the application title.
    virtual void plain(const QString &text) = 0;
    // The report of an error no handler caught: stop icon, "OK", application title.
    virtual void errorReport(const QString &message) = 0;
    // Error kind with "OK" (default) and "Cancel" (Esc, close box). True for OK.
    virtual bool startupFailure(const QString &text) = 0;
    // Error kind with "&Yes" (default) and "&No" (Esc, close box). True for Yes.
    virtual bool errorYesNo(const QString &text) = 0;
    // Confirmation kind with "OK" (default) and "Cancel" (Esc, close box). True for OK.
    virtual bool confirmOkCancel(const QString &text) = 0;
    // The password of an encrypted document; nullopt when the user gives up.
    virtual std::optional<QString> password(const QString &fileName, bool retry) = 0;
    // One of several discs found (its index), or nullopt when the user chooses none.
    virtual std::optional<int> chooseDisc(const std::vector<FoundDisc> &discs) = 0;
    // A folder chosen to open as a disc, starting in `start`; empty when the user cancels.
    virtual QString discFolder(const QString &start) = 0;

    // The text the error report shows: a full stop is added when the last
    // character's code is higher than '.'.
    static QString reportText(const QString &message);
};

// The real dialogs, as QMessageBox shows them.
class MessageBoxDialogs : public DialogService {
public:
    explicit MessageBoxDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    void information(const QString &text) override;
    void plain(const QString &text) override;
    void errorReport(const QString &message) override;
    bool startupFailure(const QString &text) override;
    bool errorYesNo(const QString &text) override;
    bool confirmOkCancel(const QString &text) override;
    std::optional<QString> password(const QString &fileName, bool retry) override;
    std::optional<int> chooseDisc(const std::vector<FoundDisc> &discs) override;
    QString discFolder(const QString &start) override;

private:
    QWidget *m_parent;
};

} // namespace skyrell
