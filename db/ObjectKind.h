#pragma once
// The kinds of database object the browsers list and the editors design.

enum class EObjectKind { Table, View, Routine };
