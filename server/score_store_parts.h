// The two stores' openers, which OpenScoreStore chooses between.
#pragma once

#include "server/score_store.h"

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, int connections, std::string& error);
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& uri, int connections, std::string& error);
