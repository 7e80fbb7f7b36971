#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace skyrell {

class ActionManager;

// The customise dialog: not modal, on top of the main window. While it is
// shown the bars are in customise mode (ActionManager::isCustomizing). It
// lists the bars with their visibility, the actions by category with their
// long hints (drag them onto a bar), and the options.
class CustomizeDialog : public QDialog {
    Q_OBJECT
public:
    // askOkCancel asks "Reset all usage data?"; true for OK.
    CustomizeDialog(ActionManager *manager, std::function<bool(const QString &)> askOkCancel, QWidget *parent);

    // Shows the dialog centred on its parent, or brings it forward.
    void open() override;

    QListWidget *bars() const { return m_bars; }
    QListWidget *categoryList() const { return m_categories; }
    QListWidget *actionList() const { return m_actions; }
    QCheckBox *adaptiveBox() const { return m_adaptive; }
    QCheckBox *tipsBox() const { return m_tips; }
    QCheckBox *tipShortcutsBox() const { return m_tipShortcuts; }
    QComboBox *animationBox() const { return m_animation; }
    // Deletes the layout file after asking; this run's usage data stay.
    void resetUsageData();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillBars();
    void showCategory(int row);
    void readOptions();

    ActionManager *m_manager;
    std::function<bool(const QString &)> m_askOkCancel;
    QListWidget *m_bars;
    QListWidget *m_categories;
    QListWidget *m_actions;
    QLabel *m_description;
    QCheckBox *m_adaptive;
    QCheckBox *m_tips;
    QCheckBox *m_tipShortcuts;
    QComboBox *m_animation;
    bool m_placed = false;
};

} // namespace skyrell
