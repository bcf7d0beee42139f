#pragma once
#include <QString>

// Opens a TCP connection to host:port and closes it at once. True when the
// server accepted within timeoutMs. Host names go through the system resolver.
bool ProbeTcp(const QString& host, int port, int timeoutMs);
