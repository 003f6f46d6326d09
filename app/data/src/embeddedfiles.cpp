/*
 * Looks files up in the generated embeddedResources table by walking it to its null-named end
 * marker; nothing is cached, so each call scans again.
 */
#include "embeddedfiles.h"

#include <cstring>

const void* findEmbeddedResource(const char* name, int* size) {
    for (const EmbeddedResource* entry = embeddedResources; entry->name != nullptr; ++entry) {
        if (std::strcmp(entry->name, name) == 0) {
            if (size != nullptr) {
                *size = entry->size;
            }
            return entry->data;
        }
    }
    return nullptr;
}

int getEmbeddedResourceCount() {
    int count = 0;
    // With three files, index 3 is the end marker, so this gives 3.
    while (embeddedResources[count].name != nullptr) {
        ++count;
    }
    return count;
}

const char* getEmbeddedResourceName(int index) {
    return embeddedResources[index].name;
}
