// Disables controls and menu items for the length of an operation and gives each back the
// enabled state it had, whatever way the operation leaves.
#pragma once

#include <QAction>
#include <QWidget>

#include <utility>
#include <vector>

class ControlLock {
public:
    ControlLock() = default;
    ~ControlLock() { release(); }
    ControlLock(const ControlLock&) = delete;
    ControlLock& operator=(const ControlLock&) = delete;

    void lock(QWidget* w)
    {
        m_widgets.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
    void lock(QAction* a)
    {
        m_actions.emplace_back(a, a->isEnabled());
        a->setEnabled(false);
    }
    // Puts every locked control back as it was; later calls do nothing.
    void release()
    {
        for (auto& [widget, enabled] : m_widgets)
            widget->setEnabled(enabled);
        for (auto& [action, enabled] : m_actions)
            action->setEnabled(enabled);
        m_widgets.clear();
        m_actions.clear();
    }

private:
    std::vector<std::pair<QWidget*, bool>> m_widgets;
    std::vector<std::pair<QAction*, bool>> m_actions;
};
