#pragma once

#include "FakePlatform.h"
#include "Files.h"
#include "FindControl.h"
#include "app/MainWindow.h"
#include "app/Startup.h"

#include <QAbstractButton>
#include <QTest>

// An editor started as the program starts it, shown and past its first activation, with the
// desktop faked.
struct StartedEditor {
    FakePlatform fake;
    Startup startup{fake.platform};
    MainWindow& form = startup.mainForm();

    StartedEditor()
    {
        startup.showMainWindow();
        QTRY_VERIFY(form.firstActivationDone());
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        return findControl<T>(form, name);
    }
    void click(const char* button) const { find<QAbstractButton>(button)->click(); }
};
