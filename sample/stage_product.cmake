# Stages the sample product tree in PRODUCT_DIR, as a product's build would leave it:
# the files of FILES (sample/files) without the page templates, the stand-in Oxbarrow.exe
# (PRODUCT), the sample tools (TOOL) and the documentation pages of every language.
set(languages English Russian Spanish German French Italian Ukrainian Portuguese)

file(REMOVE_RECURSE ${PRODUCT_DIR})
file(COPY ${FILES}/ DESTINATION ${PRODUCT_DIR} PATTERN doc-template EXCLUDE)
file(COPY_FILE ${PRODUCT} ${PRODUCT_DIR}/Oxbarrow.exe)
file(COPY_FILE ${TOOL} ${PRODUCT_DIR}/Samples/notify.exe)
file(COPY_FILE ${TOOL} ${PRODUCT_DIR}/Samples/postman.exe)
foreach(LANGUAGE IN LISTS languages)
  foreach(page contents.htm utilities.htm Examples/ping.htm Examples/sentries.htm)
    configure_file(${FILES}/doc-template/${page} ${PRODUCT_DIR}/doc/${LANGUAGE}/${page} @ONLY)
  endforeach()
endforeach()
