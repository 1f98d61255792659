#pragma once
// The four entry points that the shared library exports under their C names, with the meaning
// they have for an in-process component server. Registration writes the component registry
// file (ComponentRegistry::DefaultPath) and names this library as the server of its classes.
#include <cstdint>

#define VORN_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// 0, or 0x80040200 (type library) or 0x80040201 (classes) when the registry could not be
// written; 0x80004005 when the categories could not be.
VORN_MODULE_EXPORT int32_t DllRegisterServer();
// 0, or 0x80040200 / 0x80040201 as above. The component-category marks stay.
VORN_MODULE_EXPORT int32_t DllUnregisterServer();
// The class factory (a vorn::COleObjectFactory, which lives as long as the module) of classId
// ("{...}" in any letter case) through interfaceId: null, the class-factory or the unknown
// interface identifier. A property-page class loads the pages library when no page server is
// installed yet. 0 on success; 0x80040111 for an unknown class or one that no server has (a
// page without the pages library), 0x80004002 for another interface, 0x80004003 for a null
// factory pointer.
VORN_MODULE_EXPORT int32_t DllGetClassObject(const char* classId, const char* interfaceId,
                                             void** factory);
// 0 when no automation object and no server lock is alive, else 1.
VORN_MODULE_EXPORT int32_t DllCanUnloadNow();
