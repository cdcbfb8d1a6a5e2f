// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_typing_support.h"

#include "app/main_frame.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "support/app_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace personaltest {

using testsupport::evaluate;



BrowserWindow *openFormPage(testsupport::AppFixture &fixture, MainFrame *frame)
{
    frame->show();
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame))
        return nullptr;
    BrowserWindow *window = testsupport::openBrowserWindow(frame);
    // The onsubmit handler returns false so that a submit cannot navigate away and lose the
    // fields.
    const QUrl page = fixture.writePage(
        QStringLiteral("form.html"), QStringLiteral("Registration"),
        QStringLiteral("<form onsubmit='return false'>"
                       "<input id='one' type='text' autocomplete='off'>"
                       "<input id='two' type='text' autocomplete='off'>"
                       "</form>"));
    if (!testsupport::loadAndWait(window->web(), page))
        return nullptr;
    return window;
}

bool focusField(BrowserWindow *window, const QString &id)
{
    WebView *view = window->web();
    // A dialog that was shown over the frame may have left it inactive.
    QWidget *top = view->window();
    top->activateWindow();
    if (!QTest::qWaitForWindowActive(top))
        return false;
    view->setFocus(Qt::MouseFocusReason);
    // A web view may pass the focus on to an inner widget, so its focus proxy holding it counts as
    // well.
    if (!QTest::qWaitFor([&] { return view->hasFocus() || view->focusProxy() == QApplication::focusWidget(); }))
        return false;
    const QString script =
        QStringLiteral("(function(){var f=document.getElementById('%1'); f.focus();"
                       " return document.activeElement === f && document.hasFocus();})()")
            .arg(id);
    // Each poll calls focus() again. activeElement alone can name the field while the page has no
    // keyboard focus, hence the hasFocus() part.
    return QTest::qWaitFor([&] { return evaluate(view->page(), script).toBool(); }, 10000);
}

QString fieldValue(BrowserWindow *window, const QString &id)
{
    return evaluate(window->web()->page(), QStringLiteral("document.getElementById('%1').value").arg(id)).toString();
}

bool setFieldValue(BrowserWindow *window, const QString &id, const QString &value)
{
    // Quoted as a script string literal, so blanks and signs survive.
    QString quoted = value;
    // Backslashes are doubled first; the other way round, the ones added before quotes would be
    // doubled too. For example, it's becomes it\'s.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return evaluate(window->web()->page(),
                    QStringLiteral("(function(){var f=document.getElementById('%1'); f.value='%2';"
                                   " f.setSelectionRange(f.value.length, f.value.length); return true;})()")
                        .arg(id, quoted))
        .toBool();
}

} // namespace personaltest
