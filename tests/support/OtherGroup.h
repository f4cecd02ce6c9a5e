#pragma once
// A group other than the process's own that the process may give its files: any group for
// root (the system's "adm"), otherwise one of the user's other groups.  None when there is no
// such group (a test then skips).

#include <grp.h>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace vxtest {

inline std::optional<gid_t> OtherGroup()
{
    const gid_t own = ::getegid();
    if (::geteuid() == 0) {
        if (const group* adm = ::getgrnam("adm"); adm && adm->gr_gid != own)
            return adm->gr_gid;
        return own == 4 ? gid_t(5) : gid_t(4);
    }
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(n > 0 ? n : 0));
    if (n > 0 && ::getgroups(n, groups.data()) == n) {
        for (const gid_t g : groups) {
            if (g != own)
                return g;
        }
    }
    return std::nullopt;
}

} // namespace vxtest
