// What the main window tells the accessibility bus: labels are read by their text, controls
// whose text does not say what they are have human names, every list and text box has a buddy.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QTabBar>

#include "widgets/ThumbWheel.h"
#include "windows/frmSettings.h"

using namespace kamre;
using kamre::test::MainWindowFixture;

namespace {

class Accessibility : public MainWindowFixture {
protected:
    QLabel* buddyOf(const QWidget* control) const
    {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == control) return l;
        return nullptr;
    }
};

TEST_F(Accessibility, NothingIsNamedByItsControlName)
{
    startUp();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty()) continue;
        EXPECT_NE(c->accessibleName(), c->objectName()) << c->objectName().toStdString();
        if (qobject_cast<QLabel*>(c) && !qobject_cast<QLabel*>(c)->buddy()) {
            EXPECT_TRUE(c->accessibleName().isEmpty())
                << c->objectName().toStdString() << " is read by its text";
        }
    }
}

TEST_F(Accessibility, ControlsHaveHumanNames)
{
    createWindow();
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {ui.ch1vdiv, "CH1 volts per division"}, {ui.ch2vdiv, "CH2 volts per division"},
        {ui.trtout, "Trigger time-out in ms"},  {ui.psofsetch1, "CH1 delay in ps"},
        {ui.psofsetch2, "CH2 delay in ps"},     {ui.cmbMeas[0], "Measurement 1"},
        {ui.cmbMeas[2], "Measurement 3"},       {ui.textstatus, "Acquisition status"},
        {ui.Slider1, "Position wheel"},         {ui.combocursorselect, "Cursor channel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->accessibleName(), c.name) << c.control->objectName().toStdString();
        EXPECT_FALSE(c.control->toolTip().isEmpty()) << c.control->objectName().toStdString();
    }
}

TEST_F(Accessibility, EveryListAndTextBoxHasABuddy)
{
    createWindow();
    std::vector<QWidget*> controls;
    for (QComboBox* c : w->findChildren<QComboBox*>()) controls.push_back(c);
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget())) controls.push_back(e);
    ASSERT_GE(controls.size(), 13u);
    for (QWidget* c : controls) {
        const QLabel* label = buddyOf(c);
        ASSERT_NE(label, nullptr) << c->objectName().toStdString();
        // A list is named by its label on the bus: the label carries the list's human name.
        if (qobject_cast<QComboBox*>(c)) {
            EXPECT_EQ(label->accessibleName(), c->accessibleName())
                << c->objectName().toStdString();
        }
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buddyOf(ui.cmbMeas[std::size_t(i)])->text(), QString::number(i + 1));
}

// The controls a user works under window, each named by its objectName (or its text when it has
// none) when it lacks a tooltip or its tooltip only repeats its name or caption. A part of a
// control (a tab bar's scroll button, a list's text box, the menu bar's overflow button) is covered
// by the control or is the toolkit's own.
QStringList controlsWithoutTooltip(const QWidget* window)
{
    const auto isControl = [](const QWidget* c) {
        return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QComboBox*>(c) ||
               qobject_cast<const QLineEdit*>(c) || qobject_cast<const QSlider*>(c) ||
               qobject_cast<const QTabBar*>(c) || qobject_cast<const ThumbWheel*>(c);
    };
    QStringList missing;
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        const QWidget* parent = c->parentWidget();
        if (!isControl(c) ||
            (parent && (isControl(parent) || qobject_cast<const QMenuBar*>(parent))))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(c);
        // A tooltip that repeats the control's name or caption says nothing more.
        const QString tip = c->toolTip().trimmed();
        if (!tip.isEmpty() && tip != c->objectName() && (!button || tip != button->text()))
            continue;
        missing << (c->objectName().isEmpty() && button ? button->text() : c->objectName());
    }
    return missing;
}

TEST_F(Accessibility, EveryControlSaysWhatItDoes)
{
    startUp();
    ui.mnuSettings->trigger();
    ASSERT_NE(w->settingsDialog(), nullptr);
    const QWidget* windows[] = {w.get(), w->settingsDialog()};
    for (const QWidget* window : windows) {
        // The walk reaches the kinds of controls the window has.
        EXPECT_FALSE(window->findChildren<QCheckBox*>().isEmpty());
        EXPECT_FALSE(window->findChildren<QSlider*>().isEmpty() &&
                     window->findChildren<ThumbWheel*>().isEmpty());
        const QStringList missing = controlsWithoutTooltip(window);
        EXPECT_TRUE(missing.isEmpty())
            << window->objectName().toStdString() << ": " << missing.join(", ").toStdString();
    }
    // The tab strips' tabs keep the strip's tooltip; a shown control never ends up bare.
    EXPECT_FALSE(ui.TabStrip2->toolTip().isEmpty());
    EXPECT_FALSE(ui.TabStrip3->toolTip().isEmpty());
}

TEST_F(Accessibility, TriggerLevelReadoutHasItsCaption)
{
    createWindow();
    const auto* group = w->findChild<QGroupBox*>("fraTrigger");
    ASSERT_NE(group, nullptr);
    QStringList captions;
    for (const QLabel* l : group->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("Trigger Pos.(mV)")) << captions.join('|').toStdString();
    EXPECT_EQ(ui.trlevelmv->parentWidget(), group);
}

} // namespace
