# The installation: `cmake --install <build> --prefix P` lays out
#
#   P/lib/veloran/                      the root folder: Version.ini, language/mysetup.ini and the
#                                       marker file "installed"
#   P/lib/veloran/V200/                 the program folder: veloran, veloran-cli, language/, Init/,
#                                       PIC/, help/, the splash pictures and the default settings
#                                       records (Setting.ini, BatchFun.ini, Habit.ini)
#   P/bin/veloran, P/bin/veloran-cli    relative symbolic links to the programs (the programs find
#                                       their program folder through /proc/self/exe, that is
#                                       through the link, so a link is all that is needed)
#   P/share/...                         desktop entry, icons, AppStream metadata, the data file
#                                       type, manual pages, bash completion, copyright
#   P/lib/udev/rules.d/                 the rule for the USB serial adapters of programming cables
#
# The marker "installed" makes the programs keep every file they write in the user's
# configuration folder (shell/settings.h), so nothing is ever written below P, whoever runs them.
# The build tree's root folder (build/root) has no marker and keeps working in place.

if(NOT Qt6_FOUND)
    return()
endif()

include(GNUInstallDirs)

set(VELORAN_INSTALL_ROOT "lib/veloran" CACHE STRING
    "Root folder of the installation, relative to the prefix")
set(VELORAN_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Folder of udev rules, relative to the prefix")
set(VELORAN_APP_ID "org.veloran.Veloran")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(program_dest ${VELORAN_INSTALL_ROOT}/${VELORAN_DATA_VERSION})
set(doc_dest ${CMAKE_INSTALL_DATADIR}/doc/veloran)

# The root folder and the program folder.
install(TARGETS veloran veloran-cli RUNTIME DESTINATION ${program_dest})
# A stripped installation (`cmake --install --strip`, the package) also drops the compiler's
# .comment and .note sections, as Debian's own packages do.
if(CMAKE_OBJCOPY)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(name veloran veloran-cli)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_dest}/\${name}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/language/ DESTINATION ${program_dest}/language
        FILES_MATCHING PATTERN "*.ini")
install(FILES ${VELORAN_PROGRAM_DIR}/Init/ZT515_0.dat ${VELORAN_PROGRAM_DIR}/Init/ZT515G_0.dat
        DESTINATION ${program_dest}/Init)
# Band default files a dealer adds to resources/Init.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/Init/ DESTINATION ${program_dest}/Init
        FILES_MATCHING PATTERN "*.dat")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/PIC/ DESTINATION ${program_dest}/PIC
        PATTERN .keep EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${program_dest}/help
        PATTERN .keep EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/program/ DESTINATION ${program_dest}
        PATTERN .keep EXCLUDE)
# The settings records with their defaults: the user's copies start from them.
install(FILES ${PROJECT_SOURCE_DIR}/resources/records/Setting.ini
              ${PROJECT_SOURCE_DIR}/resources/records/BatchFun.ini
              ${PROJECT_SOURCE_DIR}/resources/records/Habit.ini
        DESTINATION ${program_dest})
install(FILES ${PROJECT_SOURCE_DIR}/resources/root/Version.ini DESTINATION ${VELORAN_INSTALL_ROOT})
install(FILES ${PROJECT_SOURCE_DIR}/resources/root/language/mysetup.ini
        DESTINATION ${VELORAN_INSTALL_ROOT}/language)
file(WRITE ${CMAKE_BINARY_DIR}/installed
     "This folder is an installed copy of Veloran. The programs never write below it: the\n"
     "settings they write are kept in the user's folder ($XDG_CONFIG_HOME/veloran, else\n"
     "~/.config/veloran), started from the files here.\n")
install(FILES ${CMAKE_BINARY_DIR}/installed DESTINATION ${VELORAN_INSTALL_ROOT})

# The commands in bin/: links relative to bin/, so the installation can be moved whole.
file(RELATIVE_PATH bin_to_program /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${program_dest})
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    foreach(name veloran veloran-cli)
        message(STATUS \"Installing: \${bin}/\${name} -> ${bin_to_program}/\${name}\")
        file(CREATE_LINK \"${bin_to_program}/\${name}\" \"\${bin}/\${name}\" SYMBOLIC)
    endforeach()")

# Desktop integration.
install(FILES ${packaging}/${VELORAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${VELORAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/veloran-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME veloran.xml)
install(FILES ${packaging}/icons/${VELORAN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${packaging}/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VELORAN_APP_ID}.png)
endforeach()

# Cable access.
install(FILES ${packaging}/70-veloran-cables.rules DESTINATION ${VELORAN_UDEV_RULES_DIR})

# Manual pages and the changelog, compressed as Debian wants them (gzip -9n: no name, no time).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(source man/veloran.1 man/veloran-cli.1 changelog)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
        COMMAND sh -c "'${GZIP_PROGRAM}' -9nc '${packaging}/${source}' > '${output}'"
        DEPENDS ${packaging}/${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
    list(APPEND compressed ${output})
endforeach()
add_custom_target(veloran_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/packaging/veloran.1.gz ${CMAKE_BINARY_DIR}/packaging/veloran-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/completion/veloran-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${packaging}/copyright DESTINATION ${doc_dest})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc_dest})

# The installation test installs into a scratch prefix and runs both programs from there; the
# documentation test checks that the manual pages and the completion name every command and
# option the programs list. Neither runs in the sanitizer build (its programs need the
# sanitizers' run-time settings, and the documentation is the same).
# The packaging check validates the desktop entry, metadata, data file type and udev rule; it
# counts as skipped where its tools are missing (scripts/install-deps.sh --packaging).
if(VELORAN_TESTS AND NOT VELORAN_SANITIZE)
    add_test(NAME install_prefix
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_COMMAND})
    set_tests_properties(install_prefix PROPERTIES TIMEOUT 300 LABELS install)
    add_test(NAME docs_cover_cli
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/docs_cover_cli_test.sh
                     $<TARGET_FILE:veloran-cli> $<TARGET_FILE:veloran>)
    set_tests_properties(docs_cover_cli PROPERTIES LABELS install)
    add_test(NAME packaging_files COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-packaging.sh)
    set_tests_properties(packaging_files PROPERTIES SKIP_RETURN_CODE 77 LABELS install)
endif()
