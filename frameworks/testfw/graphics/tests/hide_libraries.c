/* An audit library for the dynamic loader (LD_AUDIT): the libraries named in
   VISTREL_HIDDEN_LIBRARIES (a colon-separated list of file names) are not
   found by any search, as if they were not installed. */
#define _GNU_SOURCE
#include <link.h>
#include <stdlib.h>
#include <string.h>

unsigned int la_version(unsigned int version) {
    return version;
}

static int hidden(const char* name) {
    const char* list = getenv("VISTREL_HIDDEN_LIBRARIES");
    if (list == NULL) {
        return 0;
    }
    const size_t length = strlen(name);
    for (const char* entry = list; *entry != '\0';) {
        const char* end = strchr(entry, ':');
        const size_t entryLength = end != NULL ? (size_t)(end - entry) : strlen(entry);
        if (entryLength == length && strncmp(entry, name, length) == 0) {
            return 1;
        }
        if (end == NULL) {
            break;
        }
        entry = end + 1;
    }
    return 0;
}

char* la_objsearch(const char* name, uintptr_t* cookie, unsigned int flag) {
    (void)cookie;
    if (flag == LA_SER_ORIG) {
        const char* slash = strrchr(name, '/');
        if (hidden(slash != NULL ? slash + 1 : name)) {
            return NULL;
        }
    }
    return (char*)name;
}
