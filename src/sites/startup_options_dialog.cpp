// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/startup_options_dialog.h"

#include "shell/common_dialog.h"
#include "shell/settings_keys.h"
#include "shell/settings_store.h"
#include "sites/check_value.h"
#include "sites/default_pages.h"
#include "sites/sites_logging.h"
#include "sites/status_hints.h"
#include "platform/guarded.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace sites {

namespace {

namespace st = settings::startup;

// The box and check strings become object names and hash keys, so their mixed case (site4, SiTe6)
// has to match the tables below letter for letter. The position of a row matters too:
// StartupPages::LoadSites opens the rows by index, starting with 6, the intranet row, so moving a
// row changes the opening order. The numbers in the names do not follow the rows: index 1,
// Business, uses SITE3 and Check3.
const StartupEntry kEntries[] = {
    {"Auto News", "SITE1", "Check1", "News", "News and Information", StartupPage::News},
    {"Auto Business", "SITE3", "Check3", "Business", "Business and Finance",
     StartupPage::Business},
    {"Auto Tools", "SITE2", "Check2", "Tool", "Tools & Software", StartupPage::Tool},
    {"Auto Search", "site4", "Check4", "Search", "Search The Net", StartupPage::Search},
    {"Newsgroups", "SiTe6", "Check6", "Sift", "Internet News Groups", StartupPage::Sift},
    {"Auto Techo", "site5", "Check5", "Comic", "The Latest Techo News", StartupPage::Comic},
    {"Auto Intranet", "site99", "Check99", "BRintranet", "Intranet Site", std::nullopt},
};

// Pairs a settings key with the object name of the control that shows it. The name must be one the
// constructor registers, because loading and saving use the looked-up pointer directly.
struct Field {
    const settings::Key *key;
    const char *control;
};

// The orders in which the dialog reads and writes its keys.
constexpr Field kChecksToLoad[] = {
    {&st::c1, "Check1"}, {&st::c2, "Check2"}, {&st::c3, "Check3"}, {&st::c4, "Check4"},
    {&st::c5, "Check5"}, {&st::c6, "Check6"}, {&st::c99, "Check99"},
};
// Seven page addresses and two program paths. The key names do not always echo the control: SiTe6
// is kept under scool and site99 under snine.
constexpr Field kTextsToLoad[] = {
    {&st::sone, "SITE1"}, {&st::stwo, "SITE2"}, {&st::sthree, "SITE3"}, {&st::sfour, "site4"}, {&st::sfive, "site5"},
    {&st::scool, "SiTe6"}, {&st::zip, "TZip"},  {&st::ftp, "TFtp"},     {&st::snine, "site99"},
};
// The same nine pairs as kTextsToLoad in another order. A new text box needs a row in both tables,
// or it would be filled but not stored, or stored but not filled.
constexpr Field kTextsToSave[] = {
    {&st::zip, "TZip"},    {&st::ftp, "TFtp"},    {&st::sone, "SITE1"},  {&st::stwo, "SITE2"},   {&st::sthree, "SITE3"},
    {&st::sfour, "site4"}, {&st::sfive, "site5"}, {&st::scool, "SiTe6"}, {&st::snine, "site99"},
};

constexpr char kFrame4Hint[] = "Enter the URL for the pages you would like to be downloaded automatically..";
constexpr char kFZipHint[] =
    "Enter the full path of your UnZip & FTP utilities. You can then execute them from the Tools Menu...";

} // namespace

// The span views a static array, so callers may keep it and the entries it refers to for as long
// as the program runs.
std::span<const StartupEntry> startupEntries()
{
    return kEntries;
}

StartupOptionsDialog::StartupOptionsDialog(SettingsStore &settings, CommonDialog &cd1, std::function<void()> discard,
                                           const std::function<QString(const StartupEntry &)> &defaultPage,
                                           QWidget *parent)
    : QDialog(parent), settings_(settings), cd1_(cd1), discard_(std::move(discard))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Startup Options"));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Startup Options"), this);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    frame4_ = new QGroupBox(QStringLiteral("Auto-loading WWW pages"), this);
    frame4_->setObjectName(QStringLiteral("Frame4"));
    auto *pages = new QGridLayout(frame4_);
    int line = 0;
    for (const StartupEntry &entry : kEntries) {
        auto *label = new QLabel(QString::fromLatin1(entry.label), frame4_);
        auto *box = new QLineEdit(frame4_);
        box->setObjectName(QString::fromLatin1(entry.box));
        boxes_.insert(box->objectName(), box);
        box->setMinimumWidth(320);
        // What an empty box stands for, so the user sees what will open; the
        // box itself stays empty, and so does the stored value.
        if (defaultPage)
            box->setPlaceholderText(defaultPage(entry));
        auto *on = new QCheckBox(frame4_);
        on->setObjectName(QString::fromLatin1(entry.check));
        // Without a text of its own the box would be named after its group,
        // as all seven of them are.
        on->setAccessibleName(QStringLiteral("Load %1 at startup").arg(QString::fromLatin1(entry.caption)));
        checks_.insert(on->objectName(), on);
        label->setBuddy(box);
        pages->addWidget(label, line, 0);
        pages->addWidget(box, line, 1);
        pages->addWidget(on, line, 2);
        ++line;
    }
    auto *note = new QLabel(QStringLiteral("Note: FTP and local sites can be substituted for WWW sites."), frame4_);
    pages->addWidget(note, line, 0, 1, 3);
    column->addWidget(frame4_);

    fZip_ = new QGroupBox(QStringLiteral("UnZip and FTP Programs - File Paths"), this);
    fZip_->setObjectName(QStringLiteral("FZip"));
    auto *paths = new QGridLayout(fZip_);
    const struct {
        const char *label;
        const char *box;
        const char *button;
        const char *purpose; // what the "..." button does, for its tooltip and screen readers
    } pathRows[] = {{"UnZip", "TZip", "Command3", "Choose the UnZip program"},
                    {"FTP", "TFtp", "Command4", "Choose the FTP program"}};
    line = 0;
    for (const auto &row : pathRows) {
        auto *label = new QLabel(QString::fromLatin1(row.label), fZip_);
        auto *box = new QLineEdit(fZip_);
        box->setObjectName(QString::fromLatin1(row.box));
        boxes_.insert(box->objectName(), box);
        QPushButton *browse = makeBrowseButton(row.button, QString::fromLatin1(row.purpose), fZip_);
        buttons_.insert(browse->objectName(), browse);
        label->setBuddy(box);
        paths->addWidget(label, line, 0);
        paths->addWidget(box, line, 1);
        paths->addWidget(browse, line, 2);
        ++line;
    }
    column->addWidget(fZip_);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("Command2"));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("Command1"));
    buttons_.insert(save->objectName(), save);
    buttons_.insert(close->objectName(), close);
    close->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    column->addLayout(buttons);

    hints_ = new StatusHints(this, {QString::fromLatin1(kCloseHint), QString::fromLatin1(kSaveHint),
                                    QString::fromLatin1(kFrame4Hint), QString::fromLatin1(kFZipHint)});
    column->addWidget(hints_->statusBar());
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &StartupOptionsDialog::command2_Click);
    connect(close, &QPushButton::clicked, this, &StartupOptionsDialog::Command1_Click);
    connect(button("Command3"), &QPushButton::clicked, this, &StartupOptionsDialog::Command3_Click);
    connect(button("Command4"), &QPushButton::clicked, this, &StartupOptionsDialog::Command4_Click);
    hints_->watch(close, [this] { Command1_MouseMove(); });
    hints_->watch(save, [this] { Command2_MouseMove(); });
    hints_->watch(frame4_, [this] { Frame4_MouseMove(); });
    hints_->watch(fZip_, [this] { FZip_MouseMove(); });
}

// The lookup is case-sensitive, and a name that was not registered gives a null pointer. The same
// holds for check() and button().
QLineEdit *StartupOptionsDialog::box(const char *name) const
{
    return boxes_.value(QString::fromLatin1(name));
}

QCheckBox *StartupOptionsDialog::check(const char *name) const
{
    return checks_.value(QString::fromLatin1(name));
}

QPushButton *StartupOptionsDialog::button(const char *name) const
{
    return buttons_.value(QString::fromLatin1(name));
}

QString StartupOptionsDialog::hint() const
{
    return hints_->text();
}

namespace {

// A long address or path shows its start (the site, the folder), where the
// user reads it, not its tail: setText leaves the cursor at the end.
void showFromStart(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

} // namespace

void StartupOptionsDialog::Form_Load()
{
    // A stored number no check box can hold leaves the box as the form made it.
    for (const Field &field : kChecksToLoad)
        (void)loadCheckValue(check(field.control), settings_.get(*field.key));
    for (const Field &field : kTextsToLoad)
        showFromStart(box(field.control), settings_.get(*field.key));
}

void StartupOptionsDialog::command2_Click()
{
    // A failed write is told by the store's saveFailed; Save closes the dialog all the same.
    for (const Field &field : kChecksToLoad)
        (void)settings_.save(*field.key, QString::number(checkValue(check(field.control))));
    for (const Field &field : kTextsToSave)
        (void)settings_.save(*field.key, box(field.control)->text());
    // Saved, it leaves as Close does.
    Command1_Click();
}

void StartupOptionsDialog::Command1_Click()
{
    // The owner's way of letting this instance go: whatever it does, the
    // dialog still leaves the screen.
    guarded(lcSites, "discard the Startup Options dialog", discard_);
    // Hiding also ends the event loop of exec(), so the modal call returns. As this line still
    // uses the dialog, discard_ must not delete it on the spot.
    hide();
}

void StartupOptionsDialog::Command3_Click()
{
    browse("TZip");
}

void StartupOptionsDialog::Command4_Click()
{
    browse("TFtp");
}

// Both rows share chosenHere_. Choose a.exe for TZip, then cancel the dialog opened for TFtp, and
// TFtp receives a.exe as well; cancel in a fresh instance and the box is emptied, even if
// Form_Load had put a stored path there.
void StartupOptionsDialog::browse(const char *pathBox)
{
    // The box gets the dialog's file name however it was closed: a cancelled
    // dialog puts in the name chosen before through this form, or nothing. A
    // file chosen for another purpose (a local page, a word processor) starts
    // the dialog in its folder but never lands in a program path.
    if (cd1_.ShowOpen(this))
        chosenHere_ = cd1_.FileName();
    showFromStart(box(pathBox), chosenHere_);
}

void StartupOptionsDialog::Command1_MouseMove()
{
    hints_->show(QString::fromLatin1(kCloseHint));
}

void StartupOptionsDialog::Command2_MouseMove()
{
    hints_->show(QString::fromLatin1(kSaveHint));
}

void StartupOptionsDialog::Frame4_MouseMove()
{
    hints_->show(QString::fromLatin1(kFrame4Hint));
}

void StartupOptionsDialog::FZip_MouseMove()
{
    hints_->show(QString::fromLatin1(kFZipHint));
}

// QDialog calls this for Escape and the close box. The Close handler has already hidden the form,
// so the base call is there for the result code and the rejected() and finished() signals.
void StartupOptionsDialog::reject()
{
    Command1_Click();
    QDialog::reject();
}

} // namespace sites
