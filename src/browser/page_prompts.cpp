// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_prompts.h"

#include "platform/services.h"

#include <QAuthenticator>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

#include <algorithm>

namespace {

// Puts the questions of a page before the user and hands the replies to the engine.
// installPagePrompts answers the page's signals for certificates, logins and permissions, with
// boxes shown through the given services. Script dialogs take another road: ScriptDialogs::ask
// draws a ScriptDialogBox over the view and waits in a nested event loop until the box is answered
// or destroyed. ScriptDialogs also keeps what lasts from one question to the next: whether the
// page was silenced, how many it has asked and how many still wait.
QString featureText(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return QObject::tr("show notifications");
    case QWebEnginePage::Geolocation: return QObject::tr("know your location");
    case QWebEnginePage::MediaAudioCapture: return QObject::tr("use your microphone");
    case QWebEnginePage::MediaVideoCapture: return QObject::tr("use your camera");
    case QWebEnginePage::MediaAudioVideoCapture: return QObject::tr("use your camera and microphone");
    case QWebEnginePage::MouseLock: return QObject::tr("take over the mouse pointer");
    case QWebEnginePage::DesktopVideoCapture: return QObject::tr("see your screen");
    case QWebEnginePage::DesktopAudioVideoCapture: return QObject::tr("see your screen and hear its sound");
    }
    // A feature not named above is still asked about, in general words.
    return QObject::tr("use a device of this computer");
}

bool askYesNo(const PagePromptServices &services, const QString &title, const QString &text)
{
    platform::MessageRequest request;
    request.title = title;
    request.text = text;
    request.buttons = platform::MessageButtons::YesNo;
    request.icon = platform::MessageIcon::Exclamation;
    request.defaultButton = 1; // No: nothing is allowed by just pressing Enter
    // Just a Yes allows; any other answer counts as a refusal.
    return services.messages.show(services.parent(), request) == platform::MessageAnswer::Yes;
}

// More than a box can show to be read; a page's megabyte "message" would
// only make a box taller than any screen.
constexpr qsizetype LongestShownMessage = 3000;
// Pixels kept free around the box: place puts its top this far down, and fitsHost asks for the
// margin on both sides.
constexpr int BoxMargin = 8;
constexpr int WidestBox = 460;

QString askerText(const QUrl &origin)
{
    // A local file or a page made from a script has no site to name.
    if (origin.host().isEmpty())
        return QObject::tr("This page says:");
    // port() is -1 when the address names none, and the host then stands alone; with port 8080 the
    // name is followed by ":8080".
    const QString site = origin.port() < 0 ? origin.host() : QStringLiteral("%1:%2").arg(origin.host()).arg(origin.port());
    return QObject::tr("%1 says:").arg(site);
}

// One question of a page, drawn over the page: its words, the prompt's line,
// OK (and Cancel), and from the page's second question the box that
// silences it. Enter answers OK, Escape dismisses.
class ScriptDialogBox : public QFrame {
    Q_OBJECT
public:
    // The view is the box's parent, so the box is deleted with it, and is also watched through the
    // event filter. The box is built hidden; present shows it once ask has found that it fits.
    ScriptDialogBox(ScriptDialogs::Kind kind, const QUrl &origin, const QString &message, const QString &defaultText,
                    bool offerSilence, QWidget *host)
        : QFrame(host), host_(host)
    {
        setObjectName(QStringLiteral("scriptDialog"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto *column = new QVBoxLayout(this);
        auto *asker = new QLabel(askerText(origin), this);
        QFont bold = asker->font();
        bold.setBold(true);
        asker->setFont(bold);
        column->addWidget(asker);
        // A message of 3000 characters is shown whole; one of 3001 loses its last character and
        // gets an ellipsis instead.
        QString shown = message.left(LongestShownMessage);
        if (shown.size() < message.size())
            shown += QChar(0x2026);
        auto *words = new QLabel(shown, this);
        words->setObjectName(QStringLiteral("scriptDialogMessage"));
        // Left to itself a label guesses the format, and tags in the page's message could be drawn
        // as markup.
        words->setTextFormat(Qt::PlainText);
        words->setWordWrap(true);
        words->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(words);
        if (kind == ScriptDialogs::Kind::Prompt) {
            line_ = new QLineEdit(defaultText, this);
            line_->setObjectName(QStringLiteral("scriptDialogText"));
            column->addWidget(line_);
        }
        if (offerSilence) {
            silence_ = new QCheckBox(QObject::tr("Don't let this page show more dialogs"), this);
            silence_->setObjectName(QStringLiteral("scriptDialogSilence"));
            column->addWidget(silence_);
        }
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        ok_ = new QPushButton(QObject::tr("OK"), this);
        ok_->setObjectName(QStringLiteral("scriptDialogOk"));
        buttons->addWidget(ok_);
        connect(ok_, &QPushButton::clicked, this, [this] { answer(true); });
        // An alert has nothing to refuse and gets no Cancel, though Escape still dismisses it as
        // not accepted.
        if (kind != ScriptDialogs::Kind::Alert) {
            auto *cancel = new QPushButton(QObject::tr("Cancel"), this);
            cancel->setObjectName(QStringLiteral("scriptDialogCancel"));
            buttons->addWidget(cancel);
            connect(cancel, &QPushButton::clicked, this, [this] { answer(false); });
        }
        column->addLayout(buttons);
        host_->installEventFilter(this);
    }

    // Whether the page's view can show the box whole: the welcome strip,
    // a line high, cannot.
    bool fitsHost() const
    {
        // A box that needs 200 by 100 pixels asks for a view of at least 216 by 116.
        const QSize need = minimumSizeHint();
        return host_->width() >= need.width() + 2 * BoxMargin && host_->height() >= need.height() + 2 * BoxMargin;
    }

    // The focus must go into the box: Enter and Escape pressed in the prompt's line or on a button
    // climb to keyPressEvent from there.
    void present()
    {
        place();
        show();
        raise();
        if (line_) {
            line_->setFocus(Qt::OtherFocusReason);
            line_->selectAll();
        } else {
            ok_->setFocus(Qt::OtherFocusReason);
        }
    }

    bool accepted() const { return accepted_; }
    QString typed() const { return line_ ? line_->text() : QString(); }
    bool silencesPage() const { return silence_ && silence_->isChecked(); }

signals:
    void answered();

protected:
    // No layout of the view holds the box, so it is placed again here when the view is resized. A
    // new child is announced before it is fully set up, so raising the box waits one event-loop
    // turn. Nothing is swallowed; the view still gets its events.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == host_ && event->type() == QEvent::Resize)
            place();
        // A page that changes process brings a new drawing surface, which
        // would cover the box.
        if (watched == host_ && event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, [this] { raise(); });
        return QFrame::eventFilter(watched, event);
    }

    bool event(QEvent *event) override
    {
        // The frame binds Esc (Stop) and the box's own keys come first here.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Once accepted here, the key comes back as an ordinary key press and reaches
                // keyPressEvent instead of a shortcut of the frame.
                event->accept();
                return true;
            }
        }
        return QFrame::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            answer(true);
            return;
        case Qt::Key_Escape:
            answer(false);
            return;
        default:
            QFrame::keyPressEvent(event);
        }
    }

private:
    void place()
    {
        // Across the top of the page, as other browsers show a page's question.
        const int width = std::min(WidestBox, host_->width() - 2 * BoxMargin);
        // The wrapped words decide the height at this width; without such a height the size hint
        // serves. Either is cut to what the view leaves between its margins.
        const int height = std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                                    host_->height() - 2 * BoxMargin);
        // In a view 1000 pixels wide the box is 460 wide and starts at 270; in one 300 wide it is
        // 284 wide and starts at 8.
        setGeometry((host_->width() - width) / 2, BoxMargin, width, height);
    }

    void answer(bool accepted)
    {
        // Stored before the signal, as ask reads it once answered has ended its loop. The box is
        // only hidden here; ask deletes it.
        accepted_ = accepted;
        hide();
        emit answered();
    }

    QWidget *host_;
    QLineEdit *line_ = nullptr;
    QCheckBox *silence_ = nullptr;
    QPushButton *ok_ = nullptr;
    bool accepted_ = false;
};

} // namespace

ScriptDialogs::ScriptDialogs(QWidget *host, QObject *parent) : QObject(parent), host_(host) {}

ScriptDialogs::~ScriptDialogs()
{
    endForGood();
}

// Holds the caller until the question is settled, while the program's other events go on running.
// A question that is not shown, or whose box vanishes, returns the default Answer.
ScriptDialogs::Answer ScriptDialogs::ask(Kind kind, const QUrl &origin, const QString &message,
                                         const QString &defaultText)
{
    if (ended_ || silenced_ || !host_)
        return {};
    // Counted before the box is built: the first question since a navigation makes 1 and offers no
    // silencing, the second makes 2 and does. One whose box turns out not to fit has been counted
    // too.
    ++askedSinceNavigation_;
    // A guarded pointer, because the view owns the box and may delete it during the wait; it is
    // then null and must not be read.
    QPointer<ScriptDialogBox> box =
        new ScriptDialogBox(kind, origin, message, defaultText, askedSinceNavigation_ >= 2, host_);
    if (!box->fitsHost()) {
        delete box;
        return {};
    }
    QEventLoop wait;
    connect(box, &ScriptDialogBox::answered, &wait, &QEventLoop::quit);
    // Without this a box deleted unanswered would leave the loop waiting for a signal that can no
    // longer come.
    connect(box, &QObject::destroyed, &wait, &QEventLoop::quit);
    open_.append(box.data());
    box->present();
    // Events run during the wait, so another question can start inside this one. The count tells
    // when the outermost is done, and only then does allAnswered go out.
    ++waiting_;
    // Ended by the answer, by the box going with its view, by endForGood,
    // or by the program quitting (which ends every event loop).
    wait.exec();
    --waiting_;
    // If the box was deleted, its entry in the list and the pointer here are both null, so they
    // still match and the entry goes.
    open_.removeAll(QPointer<QWidget>(box.data()));
    Answer answer;
    if (box) {
        answer.accepted = box->accepted();
        if (answer.accepted)
            answer.text = box->typed();
        // The tick counts on a dismissal as well as on OK, and a later box left unticked does not
        // undo it.
        silenced_ = silenced_ || box->silencesPage();
        delete box;
    }
    if (waiting_ == 0)
        emit allAnswered();
    return answer;
}

void ScriptDialogs::pageNavigated()
{
    // ended_ is not reset with these: after endForGood no navigation brings the questions back.
    askedSinceNavigation_ = 0;
    silenced_ = false;
}

void ScriptDialogs::endForGood()
{
    // Set before the boxes are deleted, so that a question arriving from then on is turned away at
    // the top of ask.
    ended_ = true;
    // Deleting a box ends its wait as a dismissal.
    const QList<QPointer<QWidget>> open = open_;
    // The loop walks a copy, which changes to open_ cannot disturb; a box already gone is a null
    // entry, and deleting null does nothing.
    for (const QPointer<QWidget> &box : open)
        delete box.data();
}

// Each handler keeps its own copy of services. The page is the context of the connections and of
// the delayed calls, so none of them runs after it is gone.
void installPagePrompts(QWebEnginePage *page, const PagePromptServices &services)
{
    QObject::connect(page, &QWebEnginePage::certificateError, page, [page, services](QWebEngineCertificateError error) {
        // Some errors the engine lets nobody override; asking about them would offer a choice that
        // does not exist.
        if (!error.isOverridable()) {
            error.rejectCertificate();
            return;
        }
        // Asked outside the engine's own call, so a modal box cannot stall it.
        error.defer();
        // defer keeps the decision open until the copy captured here accepts or rejects; the
        // lambda is mutable because both calls change that copy.
        QTimer::singleShot(0, page, [services, error]() mutable {
            const bool trust = askYesNo(
                services, QObject::tr("Certificate problem"),
                QObject::tr("The identity of %1 cannot be confirmed:\n%2\n\nOpen this page anyway?")
                    .arg(error.url().toDisplayString(), error.description()));
            if (trust)
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
    });

    // Shared by site and proxy logins. It must finish inside the signal: the engine takes what the
    // authenticator holds when the handler returns, so this question cannot be put off a turn like
    // the others.
    const auto login = [services](QAuthenticator *authenticator, const QString &text) {
        const auto credentials = services.logins.ask(services.parent(), QObject::tr("Log in"), text);
        if (!credentials) {
            *authenticator = QAuthenticator(); // an empty authenticator cancels the login
            return;
        }
        authenticator->setUser(credentials->user);
        authenticator->setPassword(credentials->password);
    };
    QObject::connect(page, &QWebEnginePage::authenticationRequired, page,
                     [login](const QUrl &url, QAuthenticator *authenticator) {
                         login(authenticator, QObject::tr("%1 asks for a user name and password (%2).")
                                                  .arg(url.host(), authenticator->realm()));
                     });
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, page,
                     [login](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                         login(authenticator,
                               QObject::tr("The proxy %1 asks for a user name and password.").arg(proxyHost));
                     });

    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page, services](const QUrl &origin, QWebEnginePage::Feature feature) {
                         // Asked a turn later, outside the engine's signal. Origin and feature are
                         // captured by value, since the signal's own arguments are gone by then.
                         QTimer::singleShot(0, page, [page, services, origin, feature] {
                             const bool allow = askYesNo(
                                 services, QObject::tr("Permission"),
                                 QObject::tr("Allow %1 to %2?").arg(origin.toDisplayString(), featureText(feature)));
                             // A No is reported as well as a Yes, so the page's request does not
                             // stay open.
                             page->setFeaturePermission(origin, feature,
                                                        allow ? QWebEnginePage::PermissionGrantedByUser
                                                              : QWebEnginePage::PermissionDeniedByUser);
                         });
                     });
}

#include "page_prompts.moc"
