# kv_csv_table_rows(<Row>...)
#   For each row record, generates <Row>Rows.cpp (its BuiltInRows) from data/tables/<Row>.csv with
#   kv_tablegen at build time, into the build tree, and appends it to KV_CONFIG_GENERATED in the caller.
function(kv_csv_table_rows)
  set(generated ${KV_CONFIG_GENERATED})
  foreach(row ${ARGN})
    set(in ${KV_ROOT}/data/tables/${row}.csv)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${row}Rows.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
      COMMAND kv_tablegen ${row} ${in} ${out}
      DEPENDS kv_tablegen ${in}
      COMMENT "Built-in rows of ${row} from data/tables/${row}.csv")
    list(APPEND generated ${out})
  endforeach()
  set(KV_CONFIG_GENERATED ${generated} PARENT_SCOPE)
endfunction()
