#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The first of the folders whose file system (or the user's quota on it) has
// almost no room left, too little for a letter or a converted print job; empty
// when every one has room. Tells a failure caused by a full disk from one
// caused by the data.
QString fullFolder(const QStringList& folders);

}  // namespace platform
