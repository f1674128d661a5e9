// The settings dialog's pages, their controls and handlers. Every handler passes the user's
// action to the model and then shows the model again.
#include "windows/frmSettings.h"

#include "display/ColorValue.h"
#include "frontpanel/Session.h"
#include "host/Host.h"
#include "setup/SetupFile.h"
#include "state/InstrumentState.h"
#include "widgets/ValueSlider.h"
#include "windows/ControlFactory.h"
#include "windows/UserAction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace kamre {

namespace {

// The index 0 to 2 is used throughout for one component: it picks the entries of slRGB and txtRGB
// and numbers their object names. The words themselves also form the object names shpRed, shpGreen
// and shpBlue, so rewording one renames a control.
constexpr std::array<const char*, 3> kComponents = {"Red", "Green", "Blue"};

// Used when the boxes are built and again by markRefused(), so that a box accepted again gets back
// exactly the tip it started with.
QString componentTip(int k)
{
    return frmSettings::tr("%1 of the selected colour, 0 to 255")
        .arg(QString::fromLatin1(kComponents[std::size_t(k)]));
}

// A component box whose text is no whole number keeps the text, and its slider keeps its
// value: the box is tinted and its tip says so, until the text is a number again.
void markRefused(QLineEdit* box, int k, bool refused)
{
    // The dynamic property remembers the state last shown. A box that never had it returns an
    // invalid variant, which toBool() reads as false, so a fresh box counts as accepted.
    // showModel() comes here on every refresh, and this test spares an unchanged box a new palette
    // and tip.
    if (box->property("refused").toBool() == refused) return;
    box->setProperty("refused", refused);
    QPalette tinted;
    if (refused) {
        // Starting from the box's own palette keeps its other colours; Base alone is replaced.
        tinted = box->palette();
        tinted.setColor(QPalette::Base, QColor(255, 214, 214));
    }
    box->setPalette(tinted); // an empty palette: the window's again
    const QString tip =
        refused ? componentTip(k) + frmSettings::tr("; not a whole number: the slider keeps "
                                                    "its value")
                : componentTip(k);
    box->setToolTip(tip);
}

QFrame* swatch(const QString& name, const QString& spoken, int width, int height)
{
    auto* f = named(new QFrame, name, {}, spoken);
    f->setFrameShape(QFrame::Box);
    // showColor() changes the palette's Window colour, and a plain frame paints that as its
    // background only with this switched on.
    f->setAutoFillBackground(true);
    f->setFixedSize(width, height);
    return f;
}

// The traces whose colours the dialog edits after the colour set's seven.
constexpr std::array<TraceId, 3> kTraceColorTraces{TraceId::MATH, TraceId::REF1, TraceId::REF2};

void showColor(QFrame* f, std::uint32_t color)
{
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, toQColor(color));
    f->setPalette(pal);
}

} // namespace

frmSettings::frmSettings(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_model(session.state(), [this] { m_session.panel().coloursEdited(); })
{
    RefMath& traces = session.panel().refMath();
    std::vector<std::uint32_t> defaults;
    for (TraceId t : kTraceColorTraces) defaults.push_back(RefMath::defaultColor(t));
    m_model.setTraceColors(
        defaults,
        [&traces] {
            std::vector<std::uint32_t> v;
            for (TraceId t : kTraceColorTraces) v.push_back(traces.color(t));
            return v;
        },
        [&traces](const std::vector<std::uint32_t>& v) {
            for (std::size_t j = 0; j < v.size() && j < kTraceColorTraces.size(); ++j)
                traces.setColor(kTraceColorTraces[j], v[j]);
        });
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Orlix - KAMRE  Settings"));
    setModal(false);

    TabStrip1 = named(new QTabBar, QStringLiteral("TabStrip1"), tr("Pages of the settings"),
                      tr("Settings pages"));
    for (const char* caption : {"Snapshot", "Display", "Colors"})
        TabStrip1->addTab(QString::fromLatin1(caption));
    pages = named(new QStackedWidget, QStringLiteral("pages"));
    pages->addWidget(frmSnapshot = buildSnapshotPage());
    pages->addWidget(frmDisplay = buildDisplayPage());
    pages->addWidget(frmColors = buildColorsPage());

    cmdOK = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("cmdOK"),
                  tr("Keep the settings and close"));
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel")), QStringLiteral("cmdCancel"),
                      tr("Return to the settings of the opening and close"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* column = new QVBoxLayout(this);
    column->addWidget(TabStrip1);
    column->addWidget(pages);
    column->addLayout(buttons);

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

QWidget* frmSettings::buildSnapshotPage()
{
    auto* page = named(new QFrame, QStringLiteral("frmSnapshot"));
    txtSnapshotpath = named(new QLineEdit, QStringLiteral("txtSnapshotpath"),
                            tr("Folder the snapshots are saved in"), tr("Snapshot folder"));
    txtSnapshotpath->setMinimumWidth(260);
    Command1 =
        named(new QPushButton(QStringLiteral("...")), QStringLiteral("Command1"),
              tr("Choose the folder the snapshots are saved in"), tr("Choose the snapshot folder"));
    chkSnapshotInvert =
        checkBox(QStringLiteral("chkSnapshotInvert"), QStringLiteral("Invert Colors"),
                 tr("Save snapshots with inverted colours"));
    chkSnapshotDialog = checkBox(
        QStringLiteral("chkSnapshotDialog"), QStringLiteral("Always show Save-Dialog"),
        tr("Ask for the file of every snapshot (bitmap or PNG) instead of using the folder"));
    auto* g = new QGridLayout(page);
    g->addWidget(buddy(QStringLiteral("Snapshot Path:"), txtSnapshotpath), 0, 0);
    g->addWidget(txtSnapshotpath, 0, 1);
    g->addWidget(Command1, 0, 2);
    g->addWidget(chkSnapshotInvert, 1, 0, 1, 3);
    g->addWidget(chkSnapshotDialog, 2, 0, 1, 3);
    g->setRowStretch(3, 1);

    // Typed text reaches the model on each change, without a refresh. A later showModel() compares
    // the texts first and leaves the box and its cursor alone while they agree.
    connect(txtSnapshotpath, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_model.setSnapshotPath(text); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(chkSnapshotInvert, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setInvert(on); });
    // This one goes through a handler that also refreshes, because the path box and the browse
    // button take their enabled state from the model.
    connect(chkSnapshotDialog, &QCheckBox::toggled, this, [this] { chkSnapshotDialog_Click(); });
    return page;
}

QWidget* frmSettings::buildDisplayPage()
{
    auto* page = named(new QFrame, QStringLiteral("frmDisplay"));
    auto* persistence = new ValueSlider;
    persist = named(persistence, QStringLiteral("persist"),
                    tr("How many earlier sweeps Persistence shows fading"), tr("Persistence time"));
    persist->setRange(kPersistMin, kPersistMax);
    persist->setSingleStep(1);
    persist->setPageStep(1);
    persist->setTickPosition(QSlider::TicksBelow);
    persist->setTickInterval(1);
    auto* g = new QGridLayout(page);
    g->addWidget(buddy(QStringLiteral("Persistence Time:"), persist), 0, 0);
    auto* persistRow = new QHBoxLayout;
    persistRow->addWidget(persist, 1);
    persistRow->addWidget(named(persistence->valueLabel(), QStringLiteral("persistValue"),
                                tr("Persistence time: how many earlier sweeps are shown")));
    g->addLayout(persistRow, 0, 1);
    g->setRowStretch(1, 1);

    connect(persist, &QSlider::valueChanged, this, [this](int v) { m_model.setPersist(v); });
    return page;
}

QWidget* frmSettings::buildColorsPage()
{
    auto* page = named(new QFrame, QStringLiteral("frmColors"));
    auto* g = new QGridLayout(page);
    for (int i = 0; i < 7; ++i) {
        const QString caption = QString::fromLatin1(kColorCaptions[std::size_t(i)]);
        auto*& opt = optColor[std::size_t(i)];
        opt = named(new QRadioButton(caption), indexed("optColor", i),
                    tr("Edit the colour of %1").arg(caption));
        shpColor[std::size_t(i)] =
            swatch(indexed("shpColor", i), tr("%1 colour").arg(caption), 32, 16);
        g->addWidget(opt, i, 0);
        g->addWidget(shpColor[std::size_t(i)], i, 1);
        connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optColor_Click(i);
        });
    }

    for (int j = 0; j < 3; ++j) {
        const int i = 7 + j;
        const QString caption =
            traceName(kTraceColorTraces[std::size_t(j)]) + QStringLiteral(" trace");
        auto*& opt = optTraceColor[std::size_t(j)];
        opt = named(new QRadioButton(caption), indexed("optColor", i),
                    tr("Edit the colour of %1").arg(caption));
        shpTraceColor[std::size_t(j)] =
            swatch(indexed("shpColor", i), tr("%1 colour").arg(caption), 32, 16);
        g->addWidget(opt, i, 0);
        g->addWidget(shpTraceColor[std::size_t(j)], i, 1);
        connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optColor_Click(i);
        });
    }

    std::array<QFrame**, 3> fixed = {&shpRed, &shpGreen, &shpBlue};
    constexpr std::array<std::uint32_t, 3> fixedColors = {0x0000FFu, 0x00FF00u, 0xFF0000u};
    for (int k = 0; k < 3; ++k) {
        const auto uk = std::size_t(k);
        const QString component = QString::fromLatin1(kComponents[uk]);
        *fixed[uk] = swatch(QStringLiteral("shp") + component, component, 16, 16);
        showColor(*fixed[uk], fixedColors[uk]);
        slRGB[uk] = named(new QSlider(Qt::Horizontal), indexed("slRGB", k),
                          tr("%1 of the selected colour").arg(component),
                          tr("%1 component").arg(component));
        slRGB[uk]->setRange(0, 255);
        txtRGB[uk] = named(new QLineEdit, indexed("txtRGB", k), componentTip(k),
                           tr("%1 value").arg(component));
        txtRGB[uk]->setMaximumWidth(48);
        g->addWidget(buddy(component + QLatin1Char(':'), txtRGB[uk]), k, 2);
        g->addWidget(*fixed[uk], k, 3);
        g->addWidget(slRGB[uk], k, 4);
        g->addWidget(txtRGB[uk], k, 5);
        connect(slRGB[uk], &QSlider::valueChanged, this, [this, k] { slRGB_Change(k); });
        connect(txtRGB[uk], &QLineEdit::textChanged, this, [this, k] { txtRGB_Change(k); });
    }
    shpCurrentCol = swatch(QStringLiteral("shpCurrentCol"), tr("Colour of the sliders"), 96, 48);
    chkAutoUpd = checkBox(QStringLiteral("chkAutoUpd"), QStringLiteral("Autoupdate"),
                          tr("Show the edited colours on the screen at once"));
    cmdSetDefault =
        named(new QPushButton(QStringLiteral("Set all colors to default")),
              QStringLiteral("cmdSetDefault"), tr("Give every entry its default colour"));
    g->addWidget(shpCurrentCol, 3, 4, 2, 1);
    g->addWidget(chkAutoUpd, 5, 4, 1, 2);
    g->addWidget(cmdSetDefault, 6, 4, 1, 2);
    g->setColumnStretch(4, 1);

    connect(chkAutoUpd, &QCheckBox::toggled, this, [this] { chkAutoUpd_Click(); });
    connect(cmdSetDefault, &QPushButton::clicked, this, [this] { cmdSetDefault_Click(); });
    return page;
}

void frmSettings::showLoaded()
{
    // Loading comes before show(), so the dialog appears with the loaded values already in its
    // controls.
    if (!isVisible()) Form_Load();
    show();
    raise();
    activateWindow();
}

// Differs from cmdSetDefault_Click() in the model's method it calls: setColDefault() here,
// setAllDefault() there.
void frmSettings::setColDefault()
{
    m_model.setColDefault();
    showModel();
}

void frmSettings::showModel()
{
    for (std::size_t i = 0; i < shpColor.size(); ++i)
        showColor(shpColor[i], m_model.editColors()[i]);
    for (std::size_t j = 0; j < shpTraceColor.size(); ++j)
        showColor(shpTraceColor[j], m_model.editColor(int(7 + j)));
    {
        const auto sel = std::size_t(m_model.selColor());
        QRadioButton* selected =
            sel < optColor.size() ? optColor[sel] : optTraceColor[sel - optColor.size()];
        const QSignalBlocker quiet(selected);
        selected->setChecked(true);
    }
    showColor(shpCurrentCol, m_model.currentColor());
    for (int k = 0; k < 3; ++k) {
        const auto uk = std::size_t(k);
        const QSignalBlocker quietSlider(slRGB[uk]);
        slRGB[uk]->setValue(m_model.slider(k));
        // Left alone while it reads the same, so that the user's cursor stays where it is.
        if (txtRGB[uk]->text() != m_model.box(k)) {
            const QSignalBlocker quietBox(txtRGB[uk]);
            txtRGB[uk]->setText(m_model.box(k));
        }
        markRefused(txtRGB[uk], k, !componentFromText(m_model.box(k)).has_value());
    }
    const QSignalBlocker quietAuto(chkAutoUpd);
    chkAutoUpd->setChecked(m_model.autoUpdate());
    if (txtSnapshotpath->text() != m_model.snapshotPath()) {
        const QSignalBlocker quietPath(txtSnapshotpath);
        txtSnapshotpath->setText(m_model.snapshotPath());
    }
    txtSnapshotpath->setEnabled(m_model.pathEnabled());
    Command1->setEnabled(m_model.pathEnabled());
    const QSignalBlocker quietDialog(chkSnapshotDialog);
    chkSnapshotDialog->setChecked(m_model.saveDialog());
    const QSignalBlocker quietInvert(chkSnapshotInvert);
    chkSnapshotInvert->setChecked(m_model.invert());
    const QSignalBlocker quietPersist(persist);
    persist->setValue(m_model.persist());
}

void frmSettings::Form_Load()
{
    m_model.load();
    {
        // Without the blocker, a strip standing on another tab would run TabStrip1_Click() through
        // its signal and then again below. The direct call is needed because a strip already on
        // tab 0 emits nothing.
        const QSignalBlocker quiet(TabStrip1);
        TabStrip1->setCurrentIndex(0);
    }
    TabStrip1_Click();
    showModel();
}

void frmSettings::TabStrip1_Click()
{
    // The tabs and the pages were added in the same order.
    pages->setCurrentIndex(TabStrip1->currentIndex());
}

void frmSettings::Command1_Click()
{
    const QString folder = m_session.host().browseFolder(QStringLiteral("Select a Folder"), {});
    if (folder.isEmpty()) return;
    const QString path = QDir::toNativeSeparators(folder);
    if (const QString why = setup::setupTextProblem(path); !why.isEmpty()) {
        refuseFolder(path, why);
        return;
    }
    m_model.setSnapshotPath(path);
    showModel();
}

void frmSettings::refuseFolder(const QString& folder, const QString& reason)
{
    TabStrip1->setCurrentIndex(0); // the Snapshot page
    m_session.host().messageBox(tr("The snapshot folder \"%1\" cannot be kept in the set-up file: "
                                   "%2. Please choose another folder.")
                                    .arg(folder, reason),
                                windowTitle(), MsgButtons::Ok, MsgIcon::Warning);
    if (txtSnapshotpath->isEnabled()) txtSnapshotpath->setFocus();
}

void frmSettings::chkSnapshotDialog_Click()
{
    m_model.setSaveDialog(chkSnapshotDialog->isChecked());
    showModel();
}

void frmSettings::optColor_Click(int Index)
{
    m_model.selectEntry(Index);
    showModel();
}

// A component's slider and box are not linked to each other. The value goes to the model, and the
// refresh brings both controls, and the swatches, to what the model then holds.
void frmSettings::slRGB_Change(int Index)
{
    m_model.setSlider(Index, slRGB[std::size_t(Index)]->value());
    showModel();
}

void frmSettings::txtRGB_Change(int Index)
{
    // The text is passed on as typed, even when it is no number; the refresh decides from the
    // model's text whether the box is tinted.
    m_model.editBox(Index, txtRGB[std::size_t(Index)]->text());
    showModel();
}

void frmSettings::chkAutoUpd_Click()
{
    m_model.setAutoUpdate(chkAutoUpd->isChecked());
    showModel();
}

void frmSettings::cmdSetDefault_Click()
{
    m_model.setAllDefault();
    showModel();
}

void frmSettings::cmdOK_Click()
{
    if (!m_model.accept()) {
        refuseFolder(m_model.snapshotPath(), m_model.snapshotPathProblem());
        return;
    }
    done(Accepted);
}

void frmSettings::cmdCancel_Click()
{
    m_model.reject();
    // This must not be reject(): the override below calls this handler, and the two would call
    // each other without end.
    done(Rejected);
}

void frmSettings::reject()
{
    cmdCancel_Click();
}

void frmSettings::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent() would call reject() and thereby cancel the edits. Accepting the
    // event without calling the base class avoids that.
    event->accept();
}

} // namespace kamre
