#pragma once

#include <QString>

// The desktop's "open" action: web addresses, "mailto:" links and files go to whatever program
// the user has chosen for them. Failures are not reported.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void open(const QString& target) = 0;
};
