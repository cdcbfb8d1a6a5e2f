// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window.h"

#include "shell/app_context.h"
#include "build_config.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent), image1_(new QLabel(this)), version_(new QLabel(this)),
      command1_(new QPushButton(QStringLiteral("&OK"), this))
{
    setObjectName(QStringLiteral("frmAboutIt"));
    setWindowTitle(QStringLiteral("What About It?"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pathlark.svg")));
    setFixedSize(PictureWidth, PictureHeight);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(0, 0, PictureWidth, PictureHeight);
    image1_->setScaledContents(true);
    image1_->setPixmap(QIcon(QStringLiteral(":/pictures/about.svg")).pixmap(PictureWidth, PictureHeight));
    // The version a user quotes when asking for help, under the tagline of the
    // picture's brand panel, in the tagline's own colour.
    version_->setObjectName(QStringLiteral("lblVersion"));
    version_->setText(QStringLiteral("Version %1").arg(QStringLiteral(PATHLARK_VERSION)));
    version_->setStyleSheet(QStringLiteral("QLabel { color: #BFE3EA; background: transparent; }"));
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    version_->adjustSize();
    version_->move(VersionLeft, VersionTop);
    // The picture leaves its lower right corner free for the button.
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->resize(command1_->sizeHint().expandedTo(QSize(80, 26)));
    command1_->move(PictureWidth - command1_->width() - 12, PictureHeight - command1_->height() - 12);
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &AboutWindow::Command1_Click);
}

void AboutWindow::Command1_Click()
{
    // Only hidden: the next about command shows this same window again.
    hide();
}

AboutCommands::AboutCommands(AppContext &context)
    : context_(context),
      holder_([this] {
          auto *window = new AboutWindow;
          context_.windows().add(window->objectName(), window);
          return window;
      })
{
}

AboutCommands::~AboutCommands() = default;

void AboutCommands::About_Click()
{
    AboutWindow *window = holder_.get();
    // Shown modeless from the tray a moment ago: it has to come up again
    // as a modal window, which only a fresh show makes it.
    if (window->isVisible())
        window->hide();
    window->exec();
}

void AboutCommands::Aboutit_Click()
{
    AboutWindow *window = holder_.get();
    if (!window->isVisible())
        window->setWindowModality(Qt::NonModal);
    window->show();
    window->raise();
    window->activateWindow();
}
