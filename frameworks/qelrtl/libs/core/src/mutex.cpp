#include "mutex.h"

#include <cerrno>

#include "format.h"
#include "require.h"

namespace qel {

mutex::mutex() {
    const int res = pthread_mutex_init(&m_, nullptr);
    QEL_REQUIRE_MSG(!res, format("pthread_mutex_init returned %s") % res);
}

mutex::~mutex() {
    while (pthread_mutex_destroy(&m_) == EINTR) {
    }
}

void mutex::lock() {
    int res;
    do {
        res = pthread_mutex_lock(&m_);
    } while (res == EINTR);
    QEL_REQUIRE_MSG(!res, format("pthread_mutex_lock returned %s") % res);
}

bool mutex::try_lock() {
    int res;
    do {
        res = pthread_mutex_trylock(&m_);
    } while (res == EINTR);
    // The condition is spelled exactly as its text appears in the failure.
    // clang-format off
    QEL_REQUIRE_MSG(!res || (res==EBUSY), format("pthread_mutex_trylock returned %s") % res);
    // clang-format on
    return res == 0;
}

void mutex::unlock() {
    while (pthread_mutex_unlock(&m_) == EINTR) {
    }
}

}  // namespace qel
