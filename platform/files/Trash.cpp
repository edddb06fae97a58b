#include "platform/files/Trash.h"

#include <gio/gio.h>

TrashResult MoveToTrash(const char* fileName)
{
    // The local file system's own implementation: it needs no desktop session.
    GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), fileName);
    GError* error = nullptr;
    const gboolean trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (trashed)
        return TrashResult::Trashed;
    const bool missing = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
    g_error_free(error);
    return missing ? TrashResult::Missing : TrashResult::NoTrash;
}
