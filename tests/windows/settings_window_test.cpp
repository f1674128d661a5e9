// The settings dialog over the main window on the simulated instrument: opened from
// Options > Settings without blocking, its pages and controls, Autoupdate seen on the screen
// picture, the component boxes, the defaults, OK, Cancel and the close box, the folder browser.
#include "MainWindowFixture.h"

#include "display/ColorValue.h"
#include "setup/ColorSet.h"
#include "windows/frmSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>

using namespace kamre;
using kamre::test::DialogKind;
using kamre::test::MainWindowFixture;

namespace {

// Colours are packed as red + 256 * green + 65536 * blue: 16768128 is 128 + 256 * 220 + 65536 *
// 255, so (128, 220, 255). The set runs in the order of the optColor and shpColor entries, with
// CH1, CH2 and the background first. The Cancel test relies on these also being the colours in
// force right after start-up.
constexpr ColorSet kDefaults = {65535, 16768128, 0, 16777215, 6052956, 0, 8421631};
// Grid 92, 92, 92 with green 200.
constexpr std::uint32_t kGridGreen200 = 92 + 256 * 200 + 65536 * 92;
// Indexes optColor, shpColor and the saved colour set alike, so the three must keep the same
// order.
constexpr int kGrid = 4; // the "Grid" entry

class SettingsWindow : public MainWindowFixture {
protected:
    void SetUp() override { startUp(); }

    frmSettings* open()
    {
        ui.mnuSettings->trigger();
        return w->settingsDialog();
    }

    // A pixel of the screen picture without its alpha byte; (30, 20) is the graticule's top
    // left corner, on its border.
    QRgb screen(int x, int y) const { return ui.Picture1->image().pixel(x, y) & 0xFFFFFFu; }
    static QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFFu; }
    static QRgb shown(const QFrame* swatch)
    {
        return swatch->palette().color(QPalette::Window).rgb() & 0xFFFFFFu;
    }

    static std::array<int, 3> sliders(const frmSettings* d)
    {
        return {d->slRGB[0]->value(), d->slRGB[1]->value(), d->slRGB[2]->value()};
    }

    // Types text into the box key by key, as a user would.
    static void type(QLineEdit* box, const QString& text)
    {
        // The key code is 0 because the line edit inserts the event's text. Each character arrives
        // as a separate edit, so the dialog reacts to "3" and then to "30", where setText would
        // deliver the whole string once. sendEvent is synchronous: the reaction is complete when
        // the loop ends.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        }
    }
};

TEST_F(SettingsWindow, OpensWithoutBlockingAboveTheMainWindowOnce)
{
    // The dialog is not created until it is first asked for.
    EXPECT_EQ(w->settingsDialog(), nullptr);
    frmSettings* d = open();
    ASSERT_NE(d, nullptr);
    // Reaching this line at all shows that the menu action returned while the dialog was still up.
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), w.get());
    EXPECT_EQ(d->windowTitle(), "Orlix - KAMRE  Settings");
    ASSERT_EQ(d->TabStrip1->count(), 3);
    EXPECT_EQ(
        (QStringList{d->TabStrip1->tabText(0), d->TabStrip1->tabText(1), d->TabStrip1->tabText(2)}),
        (QStringList{"Snapshot", "Display", "Colors"}));
    EXPECT_EQ(d->pages->currentWidget(), d->frmSnapshot);
    // What the opening shows: the settings, and the first colour entry in the sliders.
    EXPECT_EQ(d->txtSnapshotpath->text(), "/nonexistent-kamre-program");
    EXPECT_EQ(d->persist->value(), 3);
    EXPECT_EQ(d->persist->minimum(), 1);
    EXPECT_EQ(d->persist->maximum(), 9);
    EXPECT_FALSE(d->chkAutoUpd->isChecked());
    EXPECT_TRUE(d->optColor[0]->isChecked());
    // The first entry is CH1: 65535 = 255 + 256 * 255 + 65536 * 0.
    EXPECT_EQ(sliders(d), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(d->txtRGB[2]->text(), "0");
    EXPECT_EQ(shown(d->shpCurrentCol), rgb(255, 255, 0));
    EXPECT_EQ(shown(d->shpColor[1]), rgb(128, 220, 255));

    // Opening it again while it shows only raises it: the edit stays.
    d->slRGB[1]->setValue(10);
    // If the second trigger reloaded the settings, green would jump from 10 back to 255; if it
    // built a second dialog, the child count below would be 2.
    EXPECT_EQ(open(), d);
    EXPECT_EQ(d->slRGB[1]->value(), 10);
    EXPECT_EQ(w->findChildren<frmSettings*>().size(), 1);
}

TEST_F(SettingsWindow, ControlsCarryTheirNamesBuddiesAndHumanNames)
{
    frmSettings* d = open();
    const std::vector<std::pair<QString, QWidget*>> named = {
        {"TabStrip1", d->TabStrip1},
        {"frmSnapshot", d->frmSnapshot},
        {"frmDisplay", d->frmDisplay},
        {"frmColors", d->frmColors},
        {"txtSnapshotpath", d->txtSnapshotpath},
        {"Command1", d->Command1},
        {"chkSnapshotInvert", d->chkSnapshotInvert},
        {"chkSnapshotDialog", d->chkSnapshotDialog},
        {"persist", d->persist},
        {"optColor(0)", d->optColor[0]},
        {"optColor(6)", d->optColor[6]},
        {"shpColor(3)", d->shpColor[3]},
        {"slRGB(2)", d->slRGB[2]},
        {"txtRGB(1)", d->txtRGB[1]},
        {"shpRed", d->shpRed},
        {"shpGreen", d->shpGreen},
        {"shpBlue", d->shpBlue},
        {"shpCurrentCol", d->shpCurrentCol},
        {"chkAutoUpd", d->chkAutoUpd},
        {"cmdSetDefault", d->cmdSetDefault},
        {"cmdOK", d->cmdOK},
        {"cmdCancel", d->cmdCancel},
    };
    for (const auto& [name, widget] : named) {
        const auto found = d->findChildren<QWidget*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        if (!found.empty()) {
            EXPECT_EQ(found.front(), widget) << name.toStdString();
        }
    }
    EXPECT_EQ(d->optColor[5]->text(), "Text Background");
    EXPECT_EQ(d->chkSnapshotDialog->text(), "Always show Save-Dialog");
    EXPECT_EQ(d->cmdSetDefault->text(), "Set all colors to default");

    // Every box and slider has a human name and says what it does; every box, and the
    // persistence slider, has its caption label.
    const auto labels = d->findChildren<QLabel*>();
    const auto hasCaption = [&labels](QWidget* c) {
        return std::any_of(labels.begin(), labels.end(),
                           [c](QLabel* l) { return l->buddy() == c; });
    };
    std::vector<QWidget*> inputs;
    for (QWidget* box : d->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(hasCaption(box)) << box->objectName().toStdString();
        inputs.push_back(box);
    }
    for (QWidget* slider : d->findChildren<QSlider*>()) inputs.push_back(slider);
    EXPECT_EQ(inputs.size(), 8u);
    EXPECT_TRUE(hasCaption(d->persist));
    for (QWidget* c : inputs) {
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
        EXPECT_FALSE(c->toolTip().isEmpty()) << c->objectName().toStdString();
    }
    EXPECT_EQ(d->Command1->text(), "...");
    EXPECT_FALSE(d->Command1->accessibleName().isEmpty());
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : d->findChildren<QPushButton*>()) buttons.push_back(b);
    for (QAbstractButton* b : d->findChildren<QCheckBox*>()) buttons.push_back(b);
    for (QAbstractButton* b : d->findChildren<QRadioButton*>()) buttons.push_back(b);
    EXPECT_EQ(buttons.size(), 4u + 3u + 7u + 3u); // and the MATH, REF1, REF2 colours
    for (QAbstractButton* b : buttons)
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
}

TEST_F(SettingsWindow, EachTabBringsItsPageToTheFront)
{
    frmSettings* d = open();
    const std::array<QWidget*, 3> pages = {d->frmSnapshot, d->frmDisplay, d->frmColors};
    // Ends on the last page, so the reopening below has a page to reset.
    for (int i : {2, 1, 0, 2}) {
        d->TabStrip1->setCurrentIndex(i);
        EXPECT_EQ(d->pages->currentWidget(), pages[std::size_t(i)]) << i;
    }
    // A new opening starts on the first page again.
    d->cmdCancel->click();
    open();
    EXPECT_EQ(d->pages->currentWidget(), d->frmSnapshot);
}

TEST_F(SettingsWindow, CancelLeavesEverySettingAndColourAsItWas)
{
    ASSERT_EQ(screen(30, 20), rgb(92, 92, 92));
    frmSettings* d = open();
    d->optColor[kGrid]->click();
    d->chkAutoUpd->setChecked(true);
    d->slRGB[1]->setValue(200);
    // With Autoupdate ticked, the slider's edit is in the state and on the picture before any
    // button closes the dialog: 92 + 256 * 200 + 65536 * 92 = 6080604.
    ASSERT_EQ(st->colorgrid, kGridGreen200);
    ASSERT_EQ(screen(30, 20), rgb(92, 200, 92));
    d->cmdSetDefault->click();
    d->txtSnapshotpath->setText("/elsewhere");
    d->persist->setValue(8);
    d->chkSnapshotInvert->setChecked(true);
    d->chkSnapshotDialog->setChecked(true);

    d->cmdCancel->click();
    EXPECT_FALSE(d->isVisible());
    // Compares all seven colours at once, not only the grid entry that was edited.
    EXPECT_EQ(colorSetOf(*st), kDefaults);
    EXPECT_EQ(screen(30, 20), rgb(92, 92, 92));
    EXPECT_EQ(st->snapshotpath, "/nonexistent-kamre-program");
    EXPECT_EQ(st->persisttime, 3);
    EXPECT_EQ(st->snapshotinvert, 0);
    EXPECT_EQ(st->snapshotdialog, 0);
}

// Autoupdate recolours the graticule at once; unticking brings the opening's colours back;
// OK after ticking again keeps the edit.
TEST_F(SettingsWindow, AutoupdateRecoloursTheGraticuleAtOnce)
{
    frmSettings* d = open();
    d->TabStrip1->setCurrentIndex(2);
    d->optColor[kGrid]->click();
    EXPECT_EQ(sliders(d), (std::array<int, 3>{92, 92, 92}));
    d->slRGB[1]->setValue(200);
    EXPECT_EQ(d->txtRGB[1]->text(), "200");
    EXPECT_EQ(shown(d->shpCurrentCol), rgb(92, 200, 92));
    EXPECT_EQ(shown(d->shpColor[kGrid]), rgb(92, 200, 92));
    EXPECT_EQ(screen(30, 20), rgb(92, 92, 92)); // not yet: Autoupdate is off

    d->chkAutoUpd->setChecked(true);
    EXPECT_EQ(screen(30, 20), rgb(92, 200, 92));
    d->slRGB[1]->setValue(150);
    EXPECT_EQ(screen(30, 20), rgb(92, 150, 92));
    // Unticking takes the colours off the screen but leaves the edit in the dialog, which is why
    // ticking again and pressing OK ends with green 150 and not 92.
    d->chkAutoUpd->setChecked(false);
    EXPECT_EQ(screen(30, 20), rgb(92, 92, 92));
    EXPECT_EQ(st->colorgrid, 6052956u);
    d->chkAutoUpd->setChecked(true);
    d->cmdOK->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(st->colorgrid, 92u + 256u * 150u + 65536u * 92u);
    EXPECT_EQ(screen(30, 20), rgb(92, 150, 92));
}

TEST_F(SettingsWindow, TypingAComponentAbove255GivesTheLimit)
{
    frmSettings* d = open();
    d->optColor[kGrid]->click();
    d->txtRGB[0]->clear();
    EXPECT_EQ(d->slRGB[0]->value(), 92); // an empty box while retyping changes nothing
    // The box is empty here, so the keys build "3" and then "30".
    type(d->txtRGB[0], "30");
    EXPECT_EQ(d->slRGB[0]->value(), 30);
    // Appends to the "30" already there, making 300, which is above the range: slider and box both
    // go to 255.
    type(d->txtRGB[0], "0");
    EXPECT_EQ(d->slRGB[0]->value(), 255);
    EXPECT_EQ(d->txtRGB[0]->text(), "255");
    EXPECT_EQ(shown(d->shpColor[kGrid]), rgb(255, 92, 92));

    // The same where the slider stands at 255 already (CH1 trace red).
    d->optColor[0]->click();
    // A Qt slider set to the value it already has emits no valueChanged, so the box cannot depend
    // on that signal to have its text put back to 255.
    d->txtRGB[0]->setText("300");
    EXPECT_EQ(d->slRGB[0]->value(), 255);
    EXPECT_EQ(d->txtRGB[0]->text(), "255");
}

TEST_F(SettingsWindow, SetAllColorsToDefaultThenOkGivesTheTableValues)
{
    // Seven different values, none of them a default, so an entry left unset or swapped shows up.
    // The third is the background: 3 is red 3 with no green or blue. The pens and the picture
    // follow only after colorupdate and draw.
    applyColorSet(*st, {1, 2, 3, 4, 5, 6, 7});
    w->colorupdate();
    w->draw(255);
    ASSERT_EQ(screen(0, 0), rgb(3, 0, 0)); // the background outside the graticule
    frmSettings* d = open();
    d->TabStrip1->setCurrentIndex(2);
    // Selects CH2 so that the sliders, too, must follow the defaults, for the selected entry and
    // not just the first.
    d->optColor[1]->click();
    d->cmdSetDefault->click();
    EXPECT_EQ(shown(d->shpColor[0]), rgb(255, 255, 0));
    EXPECT_EQ(shown(d->shpColor[6]), rgb(255, 128, 128));
    EXPECT_EQ(sliders(d), (std::array<int, 3>{128, 220, 255}));
    EXPECT_EQ(st->colorch1, 1u); // applied only by OK
    d->cmdOK->click();
    EXPECT_EQ(colorSetOf(*st), (ColorSet{65535, 16768128, 0, 16777215, 6052956, 0, 8421631}));
    EXPECT_EQ(screen(0, 0), rgb(0, 0, 0));
    EXPECT_EQ(screen(30, 20), rgb(92, 92, 92));
    // The trace pen has to be rebuilt as well; a new colour in the state alone would leave traces
    // drawn in the old one.
    EXPECT_EQ(w->screen().penCH1().color().rgb() & 0xFFFFFFu, rgb(255, 255, 0));
}

// OK writes the snapshot options and the persistence time; the history colours follow: CH1
// (255, 255, 0) over black fades in steps of floor(255 / (P + 1)).
TEST_F(SettingsWindow, OkSetsThePersistenceTimeAndTheSnapshotOptions)
{
    // Held by reference, so the checks after OK read the recalculated colours. With P = 3 the step
    // is floor(255 / 4) = 63, giving 255 - 63 = 192 first and 255 - 3 * 63 = 66 third.
    const auto& history = w->screen().traces().persistColorCH1();
    ASSERT_EQ(history[0], colorValue(192, 192, 0)); // P = 3: step 63
    ASSERT_EQ(history[2], colorValue(66, 66, 0));
    frmSettings* d = open();
    d->persist->setValue(1);
    d->txtSnapshotpath->setText("/data/shots");
    d->chkSnapshotInvert->setChecked(true);
    d->chkSnapshotDialog->setChecked(true);
    d->cmdOK->click();
    EXPECT_EQ(st->persisttime, 1);
    // floor(255 / 2) = 127 and 255 - 127 = 128. The second entry lies beyond the one step in use
    // and is 0, not a further fade to 1.
    EXPECT_EQ(history[0], colorValue(128, 128, 0)); // P = 1: step 127
    EXPECT_EQ(history[1], 0u);
    EXPECT_EQ(st->snapshotpath, "/data/shots");
    EXPECT_EQ(st->snapshotinvert, 1);
    EXPECT_EQ(st->snapshotdialog, 1);

    // The next opening shows them.
    open();
    EXPECT_EQ(d->persist->value(), 1);
    EXPECT_EQ(d->txtSnapshotpath->text(), "/data/shots");
    EXPECT_TRUE(d->chkSnapshotInvert->isChecked());
    EXPECT_TRUE(d->chkSnapshotDialog->isChecked());
}

TEST_F(SettingsWindow, TheSaveDialogBoxDisablesTheFolder)
{
    frmSettings* d = open();
    EXPECT_TRUE(d->txtSnapshotpath->isEnabled());
    EXPECT_TRUE(d->Command1->isEnabled());
    d->chkSnapshotDialog->setChecked(true);
    EXPECT_FALSE(d->txtSnapshotpath->isEnabled());
    EXPECT_FALSE(d->Command1->isEnabled());
    d->chkSnapshotDialog->setChecked(false);
    EXPECT_TRUE(d->txtSnapshotpath->isEnabled());
    EXPECT_TRUE(d->Command1->isEnabled());

    // The dialog must be closed before the state is changed directly: opening it while it shows
    // only raises it and would not load the new value. The folder controls must then come up
    // disabled without any click on the box.
    d->cmdCancel->click();
    st->snapshotdialog = 1;
    open();
    EXPECT_TRUE(d->chkSnapshotDialog->isChecked());
    EXPECT_FALSE(d->txtSnapshotpath->isEnabled());
    EXPECT_FALSE(d->Command1->isEnabled());
}

TEST_F(SettingsWindow, TheFolderBrowserFillsThePathAndCancellingKeepsIt)
{
    frmSettings* d = open();
    // One answer is queued, so the first browse gets a folder and the second, finding none, counts
    // as cancelled.
    host.queueFileName("/data/shots");
    d->Command1->click();
    ASSERT_EQ(host.dialogs().size(), 1u);
    EXPECT_EQ(host.dialogs()[0].kind, DialogKind::Folder);
    EXPECT_EQ(host.dialogs()[0].caption, "Select a Folder");
    EXPECT_EQ(host.dialogs()[0].dir, QString());
    // The path is stored with the platform's separators, backslashes on Windows, so the expected
    // text passes through the same conversion.
    EXPECT_EQ(d->txtSnapshotpath->text(), QDir::toNativeSeparators("/data/shots"));
    d->Command1->click(); // cancelled
    EXPECT_EQ(host.dialogs().size(), 2u);
    EXPECT_EQ(d->txtSnapshotpath->text(), QDir::toNativeSeparators("/data/shots"));
    d->cmdOK->click();
    EXPECT_EQ(st->snapshotpath, QDir::toNativeSeparators("/data/shots"));
}

// A folder the set-up file cannot hold is refused where it is entered, typed (at OK) or chosen
// in the browser, with a message that says why; the dialog stays open and nothing changes.
TEST_F(SettingsWindow, AFolderTheSetupFileCannotHoldIsRefused)
{
    const struct {
        const char* name;
        QString folder;
        bool browsed;
        const char* why;
    } cases[] = {
        {"typed, outside Latin-1", QString::fromUtf8("/home/\u0414\u0438\u043c\u0430"), false,
         "\u0414"},
        {"typed, with a TAB", QStringLiteral("/tmp/a\tb"), false, "TAB"},
        {"browsed, with a line break", QStringLiteral("/tmp/a\nb"), true, "line break"},
        {"browsed, outside Latin-1", QString::fromUtf8("/srv/\u20ac"), true, "\u20ac"},
    };
    const QString start = st->snapshotpath;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearMessages();
        frmSettings* d = open();
        d->TabStrip1->setCurrentIndex(1);
        d->persist->setValue(7);
        if (c.browsed) {
            host.queueFileName(c.folder);
            d->Command1->click();
            EXPECT_EQ(d->txtSnapshotpath->text(), start);
        } else {
            d->txtSnapshotpath->setText(c.folder);
        }
        d->cmdOK->click();
        ASSERT_EQ(host.messages().size(), 1u) << host.messageTexts().join("|").toStdString();
        const test::ShownMessage& m = host.messages()[0];
        EXPECT_TRUE(m.text.startsWith("The snapshot folder \"" +
                                      QDir::toNativeSeparators(c.folder) +
                                      "\" cannot be kept in the set-up file: "))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.why))) << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Warning);
        EXPECT_EQ(d->pages->currentWidget(), d->frmSnapshot);
        EXPECT_EQ(st->snapshotpath, start);
        if (c.browsed) {
            // The refused folder never reached the box: OK went through.
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(st->persisttime, 7);
        } else {
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(st->persisttime, 3);
            d->txtSnapshotpath->setText("/data/shots");
            d->cmdOK->click();
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(st->snapshotpath, "/data/shots");
            EXPECT_EQ(st->persisttime, 7);
            EXPECT_EQ(host.messages().size(), 1u);
        }
        st->snapshotpath = start;
        st->persisttime = 3;
    }
}

// The close box: colours already shown by Autoupdate stay, the rest keeps its old values; the
// next opening starts afresh from what is now set.
TEST_F(SettingsWindow, TheCloseBoxAppliesAndRestoresNothing)
{
    frmSettings* d = open();
    d->optColor[kGrid]->click();
    d->chkAutoUpd->setChecked(true);
    d->slRGB[1]->setValue(200);
    d->persist->setValue(7);
    d->txtSnapshotpath->setText("/elsewhere");
    // Neither OK nor Cancel runs: the persistence of 7 and the new folder are dropped, while the
    // grid colour, already written to the state by Autoupdate, remains.
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(st->colorgrid, kGridGreen200);
    EXPECT_EQ(screen(30, 20), rgb(92, 200, 92));
    EXPECT_EQ(st->persisttime, 3);
    EXPECT_EQ(st->snapshotpath, "/nonexistent-kamre-program");

    open();
    EXPECT_FALSE(d->chkAutoUpd->isChecked());
    EXPECT_TRUE(d->optColor[0]->isChecked());
    // The saved colours are taken anew at each opening, so they now hold the green of 200 that the
    // close box left in place, not the colours of the first opening.
    EXPECT_EQ(d->model().savedColors()[kGrid], kGridGreen200);
    EXPECT_EQ(d->persist->value(), 3);
    EXPECT_EQ(d->txtSnapshotpath->text(), "/nonexistent-kamre-program");
}

} // namespace
