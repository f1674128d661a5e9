// The window's control makers.
#include "windows/ControlFactory.h"

#include "display/ColorValue.h"
#include "measure/MeasurementPanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>

namespace kamre {

// Apart from buddy(), which makes a bare caption, the makers here create a widget and pass it
// through named(). Only placed() gives its widget a parent; the others return it unowned, so the
// caller must add it to a layout or parent.
QCheckBox* checkBox(const QString& name, const QString& caption, const QString& tip,
                    const QString& spoken)
{
    return named(new QCheckBox(caption), name, tip, spoken);
}

QComboBox* combo(const QString& name, const QStringList& items, const QString& tip,
                 const QString& spoken)
{
    auto* c = named(new QComboBox, name, tip, spoken);
    // Filling an empty list makes entry 0 current, before the caller can have connected a handler;
    // with no items the index stays -1.
    c->addItems(items);
    return c;
}

QLineEdit* textBox(const QString& name, const QString& text, const QString& tip,
                   const QString& spoken)
{
    auto* e = named(new QLineEdit(text), name, tip, spoken);
    e->setMaximumWidth(80);
    return e;
}

QLabel* buddy(const QString& caption, QWidget* w)
{
    auto* l = new QLabel(caption);
    setBuddy(l, w);
    return l;
}

void setBuddy(QLabel* label, QWidget* w)
{
    label->setBuddy(w);
    // The name is copied once, so w must already have its accessible name here.
    if (qobject_cast<QComboBox*>(w) && !w->accessibleName().isEmpty())
        label->setAccessibleName(w->accessibleName());
}

void focusByTabOnly(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A list's own pop-up is a window of its own and keeps its keys.
        if (w->window() != root->window()) continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractItemView*>(w))
            w->setFocusPolicy(Qt::TabFocus);
    }
}

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QLabel* placed(QWidget* parent, const QString& name, const QString& text, int left, int top,
               int width, int height, const QString& tip)
{
    auto* l = named(new QLabel(text, parent), name, tip);
    l->setGeometry(left, top, width, height);
    return l;
}

void markerStyle(QLabel* marker)
{
    marker->setAutoFillBackground(true);
    marker->setCursor(Qt::SizeVerCursor);
    QFont f = marker->font();
    f.setPixelSize(10);
    marker->setFont(f);
}

void setTextIfChanged(QLabel* l, const QString& text)
{
    if (l->text() != text) l->setText(text);
}

void moveIfChanged(QWidget* w, int x, int y)
{
    if (w->x() != x || w->y() != y) w->move(x, y);
}

void setColors(QWidget* w, std::uint32_t text, std::optional<std::uint32_t> background)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(text));
    pal.setColor(QPalette::Text, toQColor(text));
    pal.setColor(QPalette::ButtonText, toQColor(text));
    if (background) {
        pal.setColor(QPalette::Window, toQColor(*background));
        pal.setColor(QPalette::Base, toQColor(*background));
        pal.setColor(QPalette::Button, toQColor(*background));
    }
    w->setPalette(pal);
}

void paintResultsPanel(QWidget* panel, const std::vector<const QLabel*>& results,
                       const QColor& grid, bool border)
{
    QPainter p(panel);
    const QColor background = panel->palette().color(panel->backgroundRole());
    p.fillRect(panel->rect(), background);
    p.setPen(QPen(grid, 0));
    if (border)
        for (const PanelLine& l : panelBorder(panel->width(), panel->height()))
            p.drawLine(l.x1, l.y1, l.x2, l.y2);
    p.setBrush(Qt::NoBrush);
    for (const QLabel* l : results) {
        // The outline of drawframeRect: a 1-pixel rectangle whose corners are both drawn.
        const PanelLine r = drawframeRect(l->x(), l->y(), l->width(), l->height());
        p.setPen(QPen(l->isHidden() ? background : grid, 0));
        p.drawRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    }
}

} // namespace kamre
