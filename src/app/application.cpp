#include "application.h"

#include "app_logging.h"
#include "main_frame.h"
#include "resources.h"
#include "splash_window.h"
#include "subsystems.h"

#include <QApplication>
#include <QDir>

Application::Application(std::unique_ptr<AppContext> context) : context_(std::move(context))
{
    if (qApp)
        qApp->installEventFilter(&placement_);
    SettingsStore &settings = context_->settings();
    QObject::connect(&settings, &SettingsStore::saveFailed, &settings,
                     [this](const QString &reason) { settingsNotSaved(reason); });
}

Application::~Application()
{
    subsystems_.reset();
    frame_.reset();
    splash_.reset();
}

void Application::configureQtApplication()
{
    initPathlarkResources();
    QApplication::setApplicationName(QStringLiteral("pathlark"));
    // No display name: Qt would add it to every window title, and the
    // program's windows carry exactly the captions they are given.
    QApplication::setDesktopFileName(QStringLiteral("pathlark"));
    // The program lives on in the tray with no window shown; it ends only
    // through Exit, Quit or the main frame's close box.
    QApplication::setQuitOnLastWindowClosed(false);
}

void Application::start()
{
    splash_ = std::make_unique<SplashWindow>();
    context_->windows().add(splash_->objectName(), splash_.get());
    QObject::connect(splash_.get(), &SplashWindow::okChosen, splash_.get(), [this] { loadMainFrame(); });
    // Closing the splash ends the program only while it is the one window: once
    // OK has loaded the frame, closing the hidden splash is part of the frame's unload.
    QObject::connect(splash_.get(), &SplashWindow::exitChosen, splash_.get(), [this] {
        if (!frame_)
            context_->services().process->endNow();
    });
    splash_->Form_Load();
}

void Application::settingsNotSaved(const QString &reason)
{
    qCWarning(lcApp).noquote() << reason;
    if (settingsFailureTold_ || !frame_)
        return;
    settingsFailureTold_ = true;
    frame_->setStatusText(
        // What it means first: a long path ends in an ellipsis at the panel's edge.
        QStringLiteral("Settings could not be saved: changes may be lost when Pathlark closes (%1).")
            .arg(QDir::toNativeSeparators(context_->settings().filePath())));
}

void Application::loadMainFrame()
{
    if (frame_)
        return;
    frame_ = std::make_unique<MainFrame>(*context_);
    context_->windows().add(frame_->objectName(), frame_.get());
    subsystems_ = std::make_unique<Subsystems>(*frame_);
    // A load sequence that ends early has ended the program itself.
    (void)frame_->MDIForm_Load();
}
