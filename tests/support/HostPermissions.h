#pragma once
// Tests of refused folders and files: while a HostPermissions lives, the
// host's permission bits apply to this thread even when it runs as root
// (CI does): the capabilities that let root pass them (overriding and
// bypassing the bits, acting as every file's owner) are taken out of the
// thread's effective set, and given back at the end. Header only; Linux.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

class HostPermissions {
public:
    HostPermissions()
    {
        if (::geteuid() != 0) {
            m_apply = true;
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_dropped = ::syscall(SYS_capset, &header, reduced) == 0;
        m_apply = m_dropped;
    }
    ~HostPermissions()
    {
        if (m_dropped) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, m_saved);
        }
    }
    HostPermissions(const HostPermissions&) = delete;
    HostPermissions& operator=(const HostPermissions&) = delete;

    // False when the bits cannot be made to apply (root without the right to
    // change its capabilities): the caller skips its test.
    bool apply() const { return m_apply; }

private:
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_apply = false;
};
