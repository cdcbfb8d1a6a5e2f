/*
 * Connects a page's certificate, login and permission signals to questions for the user and passes
 * the answers back to the engine. Certificate and permission questions are put off to a later
 * event-loop turn and go through askYesNo(). Logins are answered inside the signal itself, because
 * the engine reads the authenticator when the handler returns. Each handler holds its own copy of
 * the services.
 */
#include "page_prompts.h"

#include "platform/services.h"

#include <QAuthenticator>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace {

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
    // Reached for a feature the switch does not list, so the user still gets a readable question.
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
    // Only an explicit Yes allows anything; whatever else the box returns counts as No. The parent
    // is asked for at this moment, so the box belongs to the window that fits now, not when the
    // page was set up.
    return services.messages.show(services.parent(), request) == platform::MessageAnswer::Yes;
}

} // namespace

// The copied services still refer to the same message box and login objects, so those must outlive
// the page. With the page as context, the connections end when it is destroyed.
void installPagePrompts(QWebEnginePage *page, const PagePromptServices &services)
{
    QObject::connect(page, &QWebEnginePage::certificateError, page, [page, services](QWebEngineCertificateError error) {
        // Some certificate errors may not be overridden; these are rejected at once, without a
        // question.
        if (!error.isOverridable()) {
            error.rejectCertificate();
            return;
        }
        // Asked outside the engine's own call, so a modal box cannot stall it.
        error.defer();
        // The deferred error stays pending until the lambda accepts or rejects its copy. With the
        // page as the timer's context, no question appears for a page that is gone by then.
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

    // Shared by site and proxy logins, which differ only in their text. It must fill the
    // authenticator before it returns, so it cannot be put off like the other questions.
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
    // The text names the proxy rather than the page's address, since it is the proxy that receives
    // the password.
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, page,
                     [login](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                         login(authenticator,
                               QObject::tr("The proxy %1 asks for a user name and password.").arg(proxyHost));
                     });

    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page, services](const QUrl &origin, QWebEnginePage::Feature feature) {
                         // Origin and feature are copied because the signal's references do not
                         // last until the later turn.
                         QTimer::singleShot(0, page, [page, services, origin, feature] {
                             const bool allow = askYesNo(
                                 services, QObject::tr("Permission"),
                                 QObject::tr("Allow %1 to %2?").arg(origin.toDisplayString(), featureText(feature)));
                             // A refusal is reported too, so the request does not stay open;
                             // origin and feature tell the engine which one is answered.
                             page->setFeaturePermission(origin, feature,
                                                        allow ? QWebEnginePage::PermissionGrantedByUser
                                                              : QWebEnginePage::PermissionDeniedByUser);
                         });
                     });
}
