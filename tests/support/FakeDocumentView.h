#pragma once

#include "viewer/DocumentView.h"

#include <QStringList>
#include <QWidget>

namespace testsupport {

// A document view that only records what it was asked to show.
class FakeDocumentView : public QWidget, public skyrell::DocumentView {
public:
    explicit FakeDocumentView(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

    QStringList loaded;
    bool failNext = false;
    QString discFolder;
    QString discRelease;
    int shownPage = 0;
    QString found;

    QWidget *widget() override { return this; }
    bool load(const QString &path, QString *errorMessage) override
    {
        if (failNext) {
            failNext = false;
            if (errorMessage)
                *errorMessage = QStringLiteral("The document is damaged");
            return false;
        }
        loaded << path;
        return true;
    }
    void setPasswordProvider(PasswordProvider) override {}
    void setDisc(const QString &folder, const QString &release) override
    {
        discFolder = folder;
        discRelease = release;
    }
    void showPage(int page) noexcept override { shownPage = page; }
    void find(const QString &text) noexcept override { found = text; }
};

class FakeDocumentViewFactory : public skyrell::DocumentViewFactory {
public:
    FakeDocumentView *last = nullptr;
    bool fail = false;
    skyrell::DocumentView *createView(QWidget *parent) override
    {
        if (fail)
            return nullptr;
        last = new FakeDocumentView(parent);
        return last;
    }
};

} // namespace testsupport
