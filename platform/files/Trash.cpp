#include "platform/files/Trash.h"

#include <gio/gio.h>

#include <dlfcn.h>

namespace {
// The library and the few of its functions that a trash needs, loaded at the first delete
// rather than by every start, which it would cost a millisecond of linking.
struct Gio {
    decltype(&g_vfs_get_local) getLocal = nullptr;
    decltype(&g_vfs_get_file_for_path) fileForPath = nullptr;
    decltype(&g_file_trash) trash = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_io_error_quark) ioErrorQuark = nullptr;
    decltype(&g_error_matches) errorMatches = nullptr;
    decltype(&g_error_free) errorFree = nullptr;

    template <class Function>
    static bool Find(void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
    // Null when the library or one of its functions is not there.
    static const Gio* Loaded()
    {
        static const Gio* const loaded = [] {
            static Gio gio;
            void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
            const bool found = library && Find(library, "g_vfs_get_local", gio.getLocal) &&
                               Find(library, "g_vfs_get_file_for_path", gio.fileForPath) &&
                               Find(library, "g_file_trash", gio.trash) && Find(library, "g_object_unref", gio.unref) &&
                               Find(library, "g_io_error_quark", gio.ioErrorQuark) &&
                               Find(library, "g_error_matches", gio.errorMatches) &&
                               Find(library, "g_error_free", gio.errorFree);
            return found ? &gio : nullptr;
        }();
        return loaded;
    }
};
}

TrashResult MoveToTrash(const char* fileName)
{
    const Gio* gio = Gio::Loaded();
    if (!gio)
        return TrashResult::NoTrash;
    // The local file system's own implementation: it needs no desktop session.
    GFile* file = gio->fileForPath(gio->getLocal(), fileName);
    GError* error = nullptr;
    const gboolean trashed = gio->trash(file, nullptr, &error);
    gio->unref(file);
    if (trashed)
        return TrashResult::Trashed;
    const bool missing = gio->errorMatches(error, gio->ioErrorQuark(), G_IO_ERROR_NOT_FOUND);
    gio->errorFree(error);
    return missing ? TrashResult::Missing : TrashResult::NoTrash;
}
