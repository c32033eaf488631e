#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread meets file permissions as an ordinary user does, even when
// the tests run as root: the capabilities that let root read and write past them are left out of
// its effective set (they stay permitted, so they come back afterwards). Only this thread is
// affected, and the threads it starts meanwhile, so the work under test must run on one of them.
class WithoutRootOverride {
public:
    WithoutRootOverride()
    {
        if (syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct after[2] = {m_before[0], m_before[1]};
        after[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, after) == 0;
    }
    ~WithoutRootOverride()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_before);
    }
    WithoutRootOverride(const WithoutRootOverride&) = delete;
    WithoutRootOverride& operator=(const WithoutRootOverride&) = delete;

    // Whether file permissions now hold for this thread.
    bool holds() const { return m_dropped || geteuid() != 0; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_before[2]{};
    bool m_dropped = false;
};
