#pragma once

#include "app/DialogService.h"
#include "app/DiscFinder.h"

#include <QStringList>
#include <deque>

namespace testsupport {

// Records every message box and answers from a script; never shows anything.
class ScriptedDialogs : public skyrell::DialogService {
public:
    struct Shown {
        QString kind; // error, confirm, information, plain, report, startup, errorYesNo, okCancel, password,
                      // chooseDisc (the folders offered, one a line), discFolder (the start folder)
        QString text;
    };

    // Answers for confirm / startupFailure / errorYesNo / confirmOkCancel (true = Yes / OK); default true.
    std::deque<bool> answers;
    std::deque<std::optional<QString>> passwords;
    // Answers for chooseDisc (an index, or nullopt for Cancel) and discFolder (empty for Cancel); none by default.
    std::deque<std::optional<int>> discChoices;
    std::deque<QString> discFolders;
    std::vector<Shown> shown;

    void error(const QString &text) override { record("error", text); }
    bool confirm(const QString &text) override { return record("confirm", text), next(); }
    void information(const QString &text) override { record("information", text); }
    void plain(const QString &text) override { record("plain", text); }
    void errorReport(const QString &message) override { record("report", reportText(message)); }
    bool startupFailure(const QString &text) override { return record("startup", text), next(); }
    bool errorYesNo(const QString &text) override { return record("errorYesNo", text), next(); }
    bool confirmOkCancel(const QString &text) override { return record("okCancel", text), next(); }
    std::optional<QString> password(const QString &fileName, bool) override
    {
        record("password", fileName);
        if (passwords.empty())
            return std::nullopt;
        const bool given = passwords.front().has_value();
        const QString p = passwords.front().value_or(QString());
        passwords.pop_front();
        return given ? std::optional<QString>(p) : std::nullopt;
    }

    std::optional<int> chooseDisc(const std::vector<skyrell::FoundDisc> &discs) override
    {
        QStringList folders;
        for (const skyrell::FoundDisc &disc : discs)
            folders << disc.folder;
        record("chooseDisc", folders.join(QLatin1Char('\n')));
        return take(discChoices, std::optional<int>());
    }
    QString discFolder(const QString &start) override
    {
        record("discFolder", start);
        return take(discFolders, QString());
    }

    QStringList kinds() const
    {
        QStringList k;
        for (const Shown &s : shown)
            k << s.kind;
        return k;
    }
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); }

private:
    void record(const char *kind, const QString &text) { shown.push_back({QString::fromLatin1(kind), text}); }
    template<typename T>
    static T take(std::deque<T> &script, T otherwise)
    {
        if (script.empty())
            return otherwise;
        T answer = script.front();
        script.pop_front();
        return answer;
    }
    bool next()
    {
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace testsupport
