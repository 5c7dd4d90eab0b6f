// SPDX-License-Identifier: MIT
/*
 * Wine's own diagnostics, which it writes on a Windows program's standard
 * error when a first run starts its services slowly.
 */
#ifndef MOYENNE_WINE_HPP
#define MOYENNE_WINE_HPP

#include <string>

/* Standard error without Wine's lines, such as
 * "0550:err:ole:start_rpcss Failed to start RpcSs service": they are
 * Wine's, not the program's, whose own message never looks so. */
std::string without_wine_s(const std::string &err);

#endif
