#pragma once
// Opening a shared library at run time and looking up its functions, for the libraries the
// program needs only later, or not at all in most runs (libcurl, SDL_mixer): linked, they and
// everything they pull in would be loaded and relocated at every launch, before the first frame.

#include <dlfcn.h>

#include <string>

namespace eng {

// The library's handle, kept open for the rest of the run; null, with the loader's reason in
// `problem`, when it cannot be opened.
inline void* openSharedLibrary(const char* library, std::string& problem) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        problem = reason ? reason : std::string("cannot open ") + library;
    }
    return handle;
}

// Sets `into` to the function `name` of the library; false, with "no function NAME" in
// `problem`, when it has none.
template <typename Function>
bool findFunction(void* handle, const char* name, Function& into, std::string& problem) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        problem = std::string("no function ") + name;
        return false;
    }
    into = reinterpret_cast<Function>(symbol);
    return true;
}

// Opens `library` and fills `table` through `findAll(handle, found, problem)`, which looks up
// every function with findFunction. `table` is set only when all are found; otherwise the
// library is closed again and false returned, with "LIBRARY: reason" in `problem`.
template <typename Table, typename FindAll>
bool loadFunctionTable(const char* library, Table& table, std::string& problem, FindAll findAll) {
    void* handle = openSharedLibrary(library, problem);
    if (!handle) return false;
    Table found;
    if (!findAll(handle, found, problem)) {
        problem = std::string(library) + ": " + problem;
        dlclose(handle);
        return false;
    }
    table = found;
    return true;
}

}  // namespace eng
