// Select-all on focus through an event filter. The selection is made just after the focus
// event, because a mouse click that gives the focus would otherwise place the caret over it.
#include "app/SelectOnFocus.h"

#include "app/WindowHelpers.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class SelectAllFilter : public QObject {
public:
    SelectAllFilter(QLineEdit* box, bool onClick)
        : QObject(box)
        , m_onClick(onClick)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool focus = event->type() == QEvent::FocusIn;
        const bool click = m_onClick && event->type() == QEvent::MouseButtonRelease;
        if (focus || click) {
            QPointer<QLineEdit> box = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] {
                if (box)
                    SelectAllText(*box);
            });
        }
        return false;
    }

private:
    bool m_onClick;
};

} // namespace

void selectAllOnFocus(QLineEdit* box) { box->installEventFilter(new SelectAllFilter(box, false)); }

void selectAllOnFocusAndClick(QLineEdit* box) { box->installEventFilter(new SelectAllFilter(box, true)); }
