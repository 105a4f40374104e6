// Enter and Esc of the in-place editors, through an event filter on the box.
#include "app/EditorKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Its parent is the editor, so the filter is deleted along with it.
class EnterEscapeFilter : public QObject {
public:
    EnterEscapeFilter(QObject* parent, std::function<void(int16_t)> keyPress)
        : QObject(parent)
        , m_keyPress(std::move(keyPress))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Escape are consumed by returning true, so the line edit never receives them;
        // all other events pass through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_keyPress(13);
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_keyPress(27);
            return true;
        }
        return false;
    }

private:
    std::function<void(int16_t)> m_keyPress;
};

} // namespace

void onEnterAndEscape(QLineEdit* editor, std::function<void(int16_t keyAscii)> keyPress)
{
    // A later filter on the same editor sees keys first and consumes Enter and Esc, so an earlier
    // handler would no longer get them.
    editor->installEventFilter(new EnterEscapeFilter(editor, std::move(keyPress)));
}
