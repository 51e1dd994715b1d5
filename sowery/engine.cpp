/*
 * Builds the engine a provider name asks for, matching names without regard to case and handing
 * each engine the same busy timeout; an unknown name yields null.
 */
#include "engine.h"

#include "pgengine.h"
#include "sqliteengine.h"

namespace sowery {

Engine::~Engine() = default;

std::unique_ptr<Engine> MakeEngine(const QString& provider, int busyTimeoutMs) {
    if (provider.isEmpty() ||
        provider.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0 ||
        provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        return std::make_unique<SqliteEngine>(busyTimeoutMs);
    }
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        return std::make_unique<PgEngine>(busyTimeoutMs);
    }
    return nullptr;
}

} // namespace sowery
