// The view of ours that answers information_schema.columns on an SQLite
// database, created on each connection that needs it (see dialect.h). Its
// names compare under the collation of ours (functions.h, kCollation).
#pragma once

namespace mervox::db::sqlite {

// What information_schema.columns answers: every column of the tables and
// views of the database (ours left out) with SQL Server's type names.
inline constexpr char kCatalogueSql[] = R"sql(
CREATE TEMP VIEW IF NOT EXISTS mervox_information_schema_columns AS
WITH c AS (
  SELECT m.name AS table_name, p.name AS column_name, p.cid AS cid, p."notnull" AS not_null,
         p.pk AS pk, p.type AS decl,
         lower(trim(CASE WHEN instr(p.type, '(') > 0 THEN substr(p.type, 1, instr(p.type, '(') - 1)
                         ELSE p.type END)) AS base
  FROM main.sqlite_master m JOIN pragma_table_info(m.name, 'main') p
  WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite\_%' ESCAPE '\'
    AND m.name NOT LIKE 'mervox\_%' ESCAPE '\')
SELECT 'mervox' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA,
       table_name COLLATE MERVOX_NOCASE AS TABLE_NAME,
       column_name COLLATE MERVOX_NOCASE AS COLUMN_NAME,
       cid + 1 AS ORDINAL_POSITION,
       CASE WHEN not_null OR pk THEN 'NO' ELSE 'YES' END AS IS_NULLABLE,
       CASE base WHEN 'integer' THEN 'int' ELSE base END COLLATE MERVOX_NOCASE AS DATA_TYPE,
       CASE WHEN base LIKE '%char%' AND instr(decl, '(') > 0
            THEN CAST(substr(decl, instr(decl, '(') + 1) AS INTEGER) END
         AS CHARACTER_MAXIMUM_LENGTH
FROM c
)sql";

}  // namespace mervox::db::sqlite
