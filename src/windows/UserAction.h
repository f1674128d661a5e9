// Sets a control as a user's action would: the control's handler runs also when the control
// showed that value already (a control signals only a change, so the handler is called here).
// The follow* helpers set a control to what the model holds, without its handler.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>

namespace kamre {

// handler: what the list's change signal runs.
template <typename Handler> void selectEntry(QComboBox* list, int index, Handler handler)
{
    if (list->currentIndex() != index)
        list->setCurrentIndex(index);
    else
        handler();
}

// handler: what the box's toggled signal runs.
template <typename Handler> void setBox(QCheckBox* box, bool checked, Handler handler)
{
    if (box->isChecked() != checked)
        box->setChecked(checked);
    else
        handler();
}

// index: 0-based; handler: what the strip's currentChanged signal runs.
template <typename Handler> void selectTab(QTabBar* strip, int index, Handler handler)
{
    if (strip->currentIndex() != index)
        strip->setCurrentIndex(index);
    else
        handler();
}

// A control follows a value the model set, without running its handler (the model has acted
// already). A list shows nothing new for a text it does not hold.
inline void followList(QComboBox* list, const QString& text)
{
    const int i = list->findText(text);
    if (i < 0 || i == list->currentIndex()) return;
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(i);
}

inline void followBox(QCheckBox* box, bool checked)
{
    if (box->isChecked() == checked) return;
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

inline void followText(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text) return;
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

} // namespace kamre
