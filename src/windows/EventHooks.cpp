// Event hooks of the window's controls.
#include "windows/EventHooks.h"

#include <QMouseEvent>

namespace kamre {

namespace {

// Filter objects pass events of one type to a handler; onMouse builds on onEvent by converting the
// event to MouseArgs and consuming it. Each hook is a child of the object it watches, so Qt
// deletes it with that object.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler)
        : QObject(watched), m_type(type), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first, so the handler never sees another type; false lets the event
        // continue to the control.
        return event->type() == m_type && m_handler(event);
    }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_handler;
};

MouseArgs mouseArgs(const QMouseEvent* me)
{
    // A move has no button of its own, and buttons() on a release no longer holds the released
    // one.
    const Qt::MouseButtons held =
        me->type() == QEvent::MouseMove ? me->buttons() : Qt::MouseButtons(me->button());
    MouseArgs a;
    // Left wins when both are held; the middle button alone gives 0.
    a.Button = held & Qt::LeftButton ? 1 : held & Qt::RightButton ? 2 : 0;
    a.Shift = (me->modifiers() & Qt::ShiftModifier ? 1 : 0) |
              (me->modifiers() & Qt::ControlModifier ? 2 : 0) |
              (me->modifiers() & Qt::AltModifier ? 4 : 0);
    a.X = me->position().x();
    a.Y = me->position().y();
    return a;
}

} // namespace

void onEvent(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler)
{
    new EventHook(watched, type, std::move(handler));
}

void onMouse(QObject* watched, QEvent::Type type, std::function<void(const MouseArgs&)> handler)
{
    onEvent(watched, type, [handler = std::move(handler)](QEvent* e) {
        // The cast is unchecked, so type must be one that Qt delivers as a QMouseEvent.
        handler(mouseArgs(static_cast<QMouseEvent*>(e)));
        return true;
    });
}

} // namespace kamre
