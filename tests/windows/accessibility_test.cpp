// What the main window tells the accessibility bus: labels are read by their text, controls
// whose text does not say what they are have human names, every list and text box has a buddy.
#include "MainWindowFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "widgets/ThumbWheel.h"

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
        if (qobject_cast<QLabel*>(c) && !qobject_cast<QLabel*>(c)->buddy())
            EXPECT_TRUE(c->accessibleName().isEmpty())
                << c->objectName().toStdString() << " is read by its text";
    }
}

TEST_F(Accessibility, ControlsHaveHumanNames)
{
    createWindow();
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {w->ch1vdiv, "CH1 volts per division"}, {w->ch2vdiv, "CH2 volts per division"},
        {w->trtout, "Trigger time-out in ms"},  {w->psofsetch1, "CH1 delay in ps"},
        {w->psofsetch2, "CH2 delay in ps"},     {w->cmbMeas[0], "Measurement 1"},
        {w->cmbMeas[2], "Measurement 3"},       {w->textstatus, "Acquisition status"},
        {w->Slider1, "Position wheel"},         {w->combocursorselect, "Cursor channel"},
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
        if (qobject_cast<QComboBox*>(c))
            EXPECT_EQ(label->accessibleName(), c->accessibleName())
                << c->objectName().toStdString();
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buddyOf(w->cmbMeas[std::size_t(i)])->text(), QString::number(i + 1));
}

TEST_F(Accessibility, TriggerLevelReadoutHasItsCaption)
{
    createWindow();
    const auto* group = w->findChild<QGroupBox*>("fraTrigger");
    ASSERT_NE(group, nullptr);
    QStringList captions;
    for (const QLabel* l : group->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("Trigger Pos.(mV)")) << captions.join('|').toStdString();
    EXPECT_EQ(w->trlevelmv->parentWidget(), group);
}

} // namespace
