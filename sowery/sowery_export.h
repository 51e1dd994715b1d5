/*
 * Marks library symbols exported when SOWERY_LIBRARY is defined, imported otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(SOWERY_LIBRARY)
#define SOWERY_EXPORT Q_DECL_EXPORT
#else
#define SOWERY_EXPORT Q_DECL_IMPORT
#endif
