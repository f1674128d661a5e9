// Sets a control as a user's action would: the control's handler runs also when the control
// showed that value already (a control signals only a change, so the handler is called here).
#pragma once

#include <QCheckBox>
#include <QComboBox>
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

} // namespace kamre
