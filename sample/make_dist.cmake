# Assembles the sample distribution in DIST and writes its manifest.
# Inputs: DIST, FILES (sample/files), SETUP, PRODUCT (stand-in Oxbarrow.exe), TOOL (samples).
set(languages English Russian Spanish German French Italian Ukrainian Portuguese)

file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST}/Samples ${DIST}/doc/Images)
file(COPY_FILE ${SETUP} ${DIST}/SETUP.EXE)
file(COPY_FILE ${PRODUCT} ${DIST}/Oxbarrow.exe)
file(COPY_FILE ${TOOL} ${DIST}/Samples/notify.exe)
file(COPY_FILE ${TOOL} ${DIST}/Samples/postman.exe)

# Program and documentation files are copied on every install and update ("1"); the user's
# own settings, lists and logs only when they are not there yet ("0").
set(program_files Oxbarrow.exe RISE.WAV BELLS.WAV FALL.WAV Samples\\notify.exe Samples\\postman.exe)
set(user_files OXBARROW.INI SENTRIES.LST MACHINES.LST SWEEPERS.LST ENDPOINT.LST CLOCKSRC.LST
    sieve.lst Domains.lst dgprobe.lst sentries.log Samples\\postman.ini Samples\\postman.msg)
foreach(name IN LISTS program_files user_files)
  string(REPLACE "\\" "/" path "${name}")
  if(EXISTS ${FILES}/${path})
    file(COPY_FILE ${FILES}/${path} ${DIST}/${path})
  endif()
endforeach()

set(doc_files)
file(GLOB images RELATIVE ${FILES}/doc/Images ${FILES}/doc/Images/*)
list(SORT images)
foreach(image IN LISTS images)
  file(COPY_FILE ${FILES}/doc/Images/${image} ${DIST}/doc/Images/${image})
  list(APPEND doc_files "doc\\Images\\${image}")
endforeach()
foreach(LANGUAGE IN LISTS languages)
  foreach(page contents.htm utilities.htm Examples/ping.htm Examples/sentries.htm)
    configure_file(${FILES}/doc-template/${page} ${DIST}/doc/${LANGUAGE}/${page} @ONLY)
    string(REPLACE "/" "\\" entry "doc/${LANGUAGE}/${page}")
    list(APPEND doc_files "${entry}")
  endforeach()
endforeach()

# The manifest. A lone "D" first makes the destination folder before the first file.
set(lines "")
foreach(LANGUAGE IN LISTS languages)
  string(APPEND lines "D doc\\${LANGUAGE}\r\nD doc\\${LANGUAGE}\\Examples\r\n")
endforeach()
set(count 0)
set(entries "")
foreach(name IN LISTS program_files doc_files)
  string(APPEND entries "1 ${name}\r\n")
  math(EXPR count "${count} + 1")
endforeach()
foreach(name IN LISTS user_files)
  string(APPEND entries "0 ${name}\r\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${DIST}/setup.ini
  "${count} files in the Oxbarrow sample distribution\r\n"
  "; D <folder>  a folder to create below the destination\r\n"
  "; 1 <file>    a program or documentation file, copied on every install and update\r\n"
  "; 0 <file>    a file of the user's (settings, lists, logs): an update keeps it\r\n"
  "D\r\n"
  "D Samples\r\n"
  "D doc\r\n"
  "D doc\\Images\r\n"
  "${lines}"
  "${entries}")
