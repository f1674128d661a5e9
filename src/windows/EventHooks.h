// Routes the events of one control to the handlers of the group of the window it belongs to,
// so that each group filters its own controls' events where it builds them.
#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

class QWidget;

namespace kamre {

// A pointer event as the handlers take it: Button 1 left, 2 right, 0 none (a move reports the
// buttons held, a press or release the button that changed); Shift 1 Shift, 2 Ctrl, 4 Alt;
// X and Y in the control's own pixels.
struct MouseArgs {
    int Button = 0;
    int Shift = 0;
    double X = 0;
    double Y = 0;
};

// Calls handler for every event of the given type that reaches watched; the handler returns
// true to consume it. The hook lives as long as watched.
void onEvent(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler);

// Mouse press, move or release on watched, consumed.
void onMouse(QObject* watched, QEvent::Type type, std::function<void(const MouseArgs&)> handler);

} // namespace kamre
