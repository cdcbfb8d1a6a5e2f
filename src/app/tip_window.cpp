// SPDX-License-Identifier: GPL-3.0-or-later
#include "tip_window.h"
#include "platform/bounded_file.h"
#include "app/app_logging.h"
#include "platform/guarded.h"

#include "shell/app_context.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// A tips file is a few kilobytes of text; anything this large is not one, and
// reading it whole would only stall the start-up.
constexpr qint64 LargestTipsFile = 16 * 1024 * 1024;

// A tip is a sentence or two. Laying out a line of megabytes would hold the
// window for seconds and hundreds of megabytes; the label shows this much.
constexpr qsizetype LongestShownTip = 1000;
// The label wraps at blanks only; a run of letters longer than this gets a
// break opportunity (a zero-width space) so that it wraps too.
constexpr qsizetype LongestUnbrokenRun = 40;

// 0x80..0x9F of Windows-1252; the five unassigned codes keep their C1 value,
// as the system's own conversion does. The rest of the set is Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

namespace tips {

QString fromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(Windows1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

QStringList splitTips(const QByteArray &bytes)
{
    QString text;
    {
        // The decoder would drop a leading byte order mark by itself; it is
        // kept here and removed once below, so that a second one (a
        // zero-width no-break space) stays part of the tip.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = fromWindows1252(bytes);
        else if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1); // a byte order mark is not part of the first tip
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without its terminator is a tip too; a terminator at the
    // very end does not start another one.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString shownText(const QString &tip)
{
    QString cut = tip;
    if (cut.size() > LongestShownTip) {
        qsizetype keep = LongestShownTip;
        if (cut.at(keep - 1).isHighSurrogate())
            --keep; // never half a character
        cut = cut.left(keep) + QChar(0x2026);
    }
    QString shown;
    shown.reserve(cut.size() + cut.size() / LongestUnbrokenRun);
    qsizetype run = 0;
    for (const QChar c : cut) {
        if (c.isSpace()) {
            run = 0;
        } else if (run >= LongestUnbrokenRun && !c.isLowSurrogate()) {
            shown.append(QChar(0x200B));
            run = 0;
        }
        shown.append(c);
        if (!c.isSpace())
            ++run;
    }
    return shown;
}

} // namespace tips

TipWindow::TipWindow(AppContext &context, QWidget *parent)
    // A window of the frame's, not one of its own: the window manager keeps
    // it in front of the frame, and it takes the keyboard when it opens. A
    // dialog, for screen readers too.
    : QDialog(parent),
      context_(context),
      picture1_(new QWidget(this)),
      label1_(new QLabel(QStringLiteral("Did you know..."), picture1_)),
      tipScroll_(new QScrollArea(picture1_)),
      lblTipText_(new QLabel(tipScroll_)),
      cmdNextTip_(new QPushButton(QStringLiteral("&Next Tip"), this)),
      cmdOK_(new QPushButton(QStringLiteral("OK"), this)),
      chkLoadTipsAtStartup_(new QCheckBox(QStringLiteral("&Show Tips at Startup"), this))
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Pathlark - Tip of the Day"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pathlark.svg")));
    // Unloading the window (OK, its close box) discards it with its tips; the
    // next opening reads the file again.
    setAttribute(Qt::WA_DeleteOnClose);

    picture1_->setObjectName(QStringLiteral("Picture1"));
    // The tip is paper, as a text box is: white with black text on a light
    // palette, and whatever paper a dark one gives.
    picture1_->setAutoFillBackground(true);
    picture1_->setBackgroundRole(QPalette::Base);
    picture1_->setForegroundRole(QPalette::Text);
    auto *bulb = new QLabel(picture1_);
    bulb->setObjectName(QStringLiteral("TipPicture"));
    bulb->setAccessibleName(QStringLiteral("Tip"));
    bulb->setPixmap(QIcon(QStringLiteral(":/pictures/tip.svg")).pixmap(48, 48));
    bulb->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont heading = label1_->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    label1_->setFont(heading);
    lblTipText_->setObjectName(QStringLiteral("lblTipText"));
    // A tip is plain text: "<b>" in the file is shown, not obeyed.
    lblTipText_->setTextFormat(Qt::PlainText);
    lblTipText_->setWordWrap(true);
    lblTipText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The least room for the text is the scroll area's, scroll bar included:
    // a label of that width itself would run under the bar once it shows.
    lblTipText_->setMinimumHeight(120);

    // A tip taller than the screen has room for scrolls rather than being
    // cut along the window's bottom edge.
    tipScroll_->setObjectName(QStringLiteral("TipScroll"));
    tipScroll_->setFrameShape(QFrame::NoFrame);
    tipScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tipScroll_->setWidgetResizable(true);
    tipScroll_->viewport()->setAutoFillBackground(false);
    tipScroll_->setWidget(lblTipText_);
    tipScroll_->setMinimumWidth(280 + tipScroll_->verticalScrollBar()->sizeHint().width());
    lblTipText_->setAutoFillBackground(false);
    auto *texts = new QVBoxLayout;
    texts->addWidget(label1_);
    texts->addWidget(tipScroll_, 1);
    auto *inPicture = new QHBoxLayout(picture1_);
    inPicture->addWidget(bulb, 0, Qt::AlignTop);
    inPicture->addLayout(texts, 1);

    cmdNextTip_->setObjectName(QStringLiteral("cmdNextTip"));
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    chkLoadTipsAtStartup_->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup_->setChecked(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdNextTip_);
    buttons->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(picture1_, 1);
    top->addLayout(buttons);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(chkLoadTipsAtStartup_);

    connect(cmdNextTip_, &QPushButton::clicked, this, &TipWindow::cmdNextTip_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &TipWindow::cmdOK_Click);
    // Every change of the box, the load's own setting of it included.
    connect(chkLoadTipsAtStartup_, &QCheckBox::toggled, this, &TipWindow::chkLoadTipsAtStartup_Click);
    if (parent)
        parent->installEventFilter(this);
}

bool TipWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The tip opens while the frame waits in the tray, and the window
    // manager links a window to the one it belongs to only if that one is
    // in sight then; the frame's window is also made anew when it first
    // shows with its web views. When the frame comes into sight, the tip is
    // shown again, in its place, naming the frame's window as it is now: it
    // stays in front of the frame from then on.
    // That waits for the frame's window to be put up, which follows its
    // show event.
    if (watched == parentWidget() && event->type() == QEvent::Show && !event->spontaneous() && isVisible())
        QTimer::singleShot(0, this, [this] {
            QWidget *owner = parentWidget();
            if (!isVisible() || !owner || !owner->isVisible() || !windowHandle() || !owner->windowHandle())
                return;
            windowHandle()->setTransientParent(owner->windowHandle());
            hide();
            show();
        });
    return QDialog::eventFilter(watched, event);
}

void TipWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    growToFitTip();
}

void TipWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: cmdOK_->click(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget()))
            focused->click();
        else
            cmdOK_->click();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

QString TipWindow::notFoundText()
{
    return QStringLiteral("That the ") + tips::FileName + QStringLiteral(" file was not found? ")
        + QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral("Create a text file named ")
        + tips::FileName + QStringLiteral(" using NotePad with 1 tip per line. ")
        + QStringLiteral("Then place it in the same directory as the application. ");
}

QString TipWindow::unreadableText()
{
    return QStringLiteral("The tips file ") + tips::FileName + QStringLiteral(" could not be read.");
}

QString TipWindow::notTextText()
{
    return QStringLiteral("The tips file ") + tips::FileName + QStringLiteral(" does not hold text.");
}

bool TipWindow::Form_Load()
{
    // Not a number counts as 0.
    const int show = settings::wholeNumberValue(context_.settings().get(settings::startup::showTips)).value_or(0);
    if (show == 0) {
        close();
        return false;
    }
    chkLoadTipsAtStartup_->setChecked(true);
    context_.services().random->seedFromClock();
    bool loaded = false;
    // Reading and splitting allocate as much as the file holds, which can
    // fail; the window then says what it says of a missing file.
    guarded(lcApp, u"LoadTips", [&] { loaded = LoadTips(context_.appFile(tips::FileName)); });
    if (!loaded)
        lblTipText_->setText(loadProblem_.isEmpty() ? notFoundText() : loadProblem_);
    return true;
}

bool TipWindow::LoadTips(const QString &sFile)
{
    loadProblem_.clear();
    const platform::FileContents file = platform::readRegularFile(sFile, LargestTipsFile);
    if (file.problem == platform::FileProblem::Missing)
        return false;
    // A device, FIFO or socket under the name, one that grows while read or
    // one past the limit is as useless as one that cannot be read.
    if (file.problem) {
        loadProblem_ = unreadableText();
        return false;
    }
    const QByteArray &bytes = file.bytes;
    // No text file holds NUL bytes; splitting a binary file into "tips" would
    // only show rubbish.
    if (bytes.contains('\0')) {
        loadProblem_ = notTextText();
        return false;
    }
    tipList_.append(tips::splitTips(bytes));
    PickRandomTip();
    return true;
}

void TipWindow::PickRandomTip()
{
    const float r = context_.services().random->next();
    const auto count = static_cast<qint32>(std::min<qsizetype>(tipList_.size(), 0x7fffffff));
    // A draw just below 1 times a long list can round up to the count itself.
    tipIndex_ = std::clamp(static_cast<qint32>(r * static_cast<float>(count)) + 1, 1, std::max(count, 1));
    DisplayCurrentTip();
}

void TipWindow::DisplayCurrentTip()
{
    if (tipList_.isEmpty() || tipIndex_ < 1 || tipIndex_ > tipList_.size())
        return;
    lblTipText_->setText(tips::shownText(tipList_.at(tipIndex_ - 1)));
    growToFitTip();
}

void TipWindow::growToFitTip()
{
    // The window is sized for the tip it first shows; a longer one that Next
    // Tip brings would be cut along the window's bottom edge. It grows,
    // keeping its width and staying inside the screen; it never shrinks
    // under the user.
    if (!isVisible())
        return;
    const int missing = lblTipText_->heightForWidth(tipScroll_->viewport()->width()) - tipScroll_->viewport()->height();
    if (missing <= 0)
        return;
    const int needed = height() + missing;
    int room = needed;
    if (const QScreen *shown = screen())
        room = shown->availableGeometry().bottom() + 1 - frameGeometry().top() - (frameGeometry().height() - height());
    resize(width(), std::max(height(), std::min(needed, room)));
}

void TipWindow::cmdNextTip_Click()
{
    PickRandomTip();
}

void TipWindow::cmdOK_Click()
{
    close();
}

void TipWindow::chkLoadTipsAtStartup_Click()
{
    // A save that fails is told by the store's saveFailed; the box shows the choice still.
    (void)context_.settings().save(settings::startup::showTips,
                                   chkLoadTipsAtStartup_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

TipOfTheDay::TipOfTheDay(AppContext &context, QWidget *owner)
    : context_(context),
      owner_(owner),
      holder_([this]() -> TipWindow * {
          auto *window = new TipWindow(context_, owner_);
          context_.windows().add(window->objectName(), window);
          // A window its own load refused has unloaded itself already.
          return window->Form_Load() ? window : nullptr;
      })
{
}

TipOfTheDay::~TipOfTheDay() = default;

void TipOfTheDay::showWindow()
{
    TipWindow *window = holder_.get();
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

void TipOfTheDay::tipday_Click()
{
    // Asking for the tips turns the start-up tips on again; a save that fails
    // is told by the store's saveFailed, and the tips show all the same.
    (void)context_.settings().save(settings::startup::showTips, QStringLiteral("1"));
    showWindow();
}

void TipOfTheDay::showTipOfTheDay()
{
    showWindow();
}
