/*
 * Lists a folder in the order readdir delivers, copying each name because the next readdir call
 * may overwrite the entry.
 */
#include "vmrhelper/FolderEntries.h"

#include <dirent.h>

QList<QByteArray> folderEntries(const QByteArray& folder) {
    QList<QByteArray> names;
    DIR* entries = ::opendir(folder.constData());
    if (!entries) return names;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
    }
    ::closedir(entries);
    return names;
}
