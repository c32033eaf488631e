#pragma once

#include "platform/core/WebView.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>
#include <memory>

// What the tests of the real web view share: waiting for the engine, and asking the page.

// Loading and script answers come from Chromium's processes; generous, as the first page also
// starts the engine.
constexpr int EngineTimeout = 20000;

inline QList<QWidget*> visibleWindows()
{
    auto windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) { return !window->isVisible(); });
    return windows;
}

inline bool showAndActivate(QWidget* window)
{
    window->show();
    // Under X without a window manager, only a window on the screen can take the focus.
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The view's page loaded to its end.
inline bool loadPage(WebView& view, QWebEnginePage* page, const QString& fullPath)
{
    // Waiting in an event loop of its own: the engine's work runs in many small steps, and a
    // wait that sleeps between rounds of events makes every page take seconds.
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    view.navigate(fullPath);
    return finished.wait(EngineTimeout);
}

// A script's value; an invalid value when the page gave none in time.
inline QVariant evaluateIn(QWebEnginePage* page, const QString& script)
{
    QEventLoop loop;
    QTimer::singleShot(EngineTimeout, &loop, &QEventLoop::quit);
    // Shared and watched, so that an answer arriving after a timeout has somewhere to go.
    struct Answer {
        QVariant value;
        bool given = false;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    answer->loop = &loop;
    page->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->given = true;
        if (answer->loop)
            answer->loop->quit();
    });
    if (!answer->given)
        loop.exec();
    return answer->value;
}

// Where the element's middle is on the view; a null point when there is no such element.
inline QPoint centreOfElement(QWebEnginePage* page, const QString& elementId)
{
    const auto box =
        evaluateIn(page, QStringLiteral("(function() { var r = document.getElementById('%1')"
                                        ".getBoundingClientRect();"
                                        " return [r.left + r.width / 2, r.top + r.height / 2];"
                                        "})()")
                             .arg(elementId))
            .toList();
    return box.size() == 2 ? QPoint(box.at(0).toInt(), box.at(1).toInt()) : QPoint();
}
