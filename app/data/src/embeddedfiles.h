#pragma once

// One data file compiled into the program. Its bytes are followed by one zero
// byte that `size` does not count, so a text file can be used as a C string.
struct EmbeddedResource {
    const char* name;
    const void* data;
    int size;
};

// The files in their fixed order, ended by an entry whose name and data are
// null and whose size is -1. Generated at build time from the data files.
extern const EmbeddedResource embeddedResources[];

// The bytes of the file with exactly this name, storing its size through
// `size` when that is not null; null, with `size` untouched, when absent.
const void* findEmbeddedResource(const char* name, int* size);

int getEmbeddedResourceCount();

// The caller keeps `index` within 0 to the count: the count itself gives the
// end marker's null name, anything further is not checked.
const char* getEmbeddedResourceName(int index);
