/*
 * Tries a library in the program's folder and then in ZL_MODULE_DIR, and returns the first entry
 * address found, or null with the last failure in `error`.
 */
#include "platform/PlatformModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#ifndef ZL_MODULE_DIR
#error "ZL_MODULE_DIR names the folder the platform modules are built in"
#endif

namespace zl {

void* LoadModuleEntry(const char* file, const char* entry, std::string& error)
{
    QStringList folders;
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(ZL_MODULE_DIR);
    for (const QString& folder : folders) {
        // Destroying a QLibrary does not unload it, so the address returned outlives this object.
        QLibrary module(folder + "/" + file);
        if (!module.load()) {
            error = module.errorString().toStdString();
            continue;
        }
        if (QFunctionPointer make = module.resolve(entry)) return reinterpret_cast<void*>(make);
        error = module.errorString().toStdString();
    }
    return nullptr;
}

} // namespace zl
