# Real machines (label vm): a Debian 12 image made from this build's package,
# booted under qemu. vm.image makes or refreshes the image in the build tree;
# each case then boots machines of its own from it, so the cases run side by
# side. They need root and take minutes: run them with -L vm, leave them out
# with -LE vm. Skipped (77) when not root or a tool is missing.
if(TOVIK_QT
   AND NOT TOVIK_SANITIZE
   AND NOT TOVIK_FUZZ)
  set(vm_image_dir ${CMAKE_CURRENT_BINARY_DIR}/vm)
  add_test(NAME vm.image COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vm/image.sh ${PROJECT_BINARY_DIR}
                                 ${vm_image_dir})
  # cpack rewrites the build tree's install manifest, as packaging.package does.
  set_tests_properties(
    vm.image PROPERTIES TIMEOUT 1200 LABELS vm SKIP_RETURN_CODE 77 FIXTURES_SETUP vm_image
                        RESOURCE_LOCK install_manifest)
  foreach(name service_restart desktop_restart package_upgrade_remove)
    add_test(NAME vm.${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vm/${name}.sh ${vm_image_dir})
  endforeach()
  # The Ansible role of deploy/ against two machines.
  add_test(NAME vm.ansible_role COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/vm/ansible_role.sh
                                        ${vm_image_dir} ${PROJECT_SOURCE_DIR})
  set_tests_properties(
    vm.service_restart vm.desktop_restart vm.package_upgrade_remove vm.ansible_role
    PROPERTIES TIMEOUT 900 LABELS vm SKIP_RETURN_CODE 77 FIXTURES_REQUIRED vm_image)
  # The role's two machines start once the other cases are done: beside them, on
  # two cores, the service's and the desktop's machines came back from their
  # restarts 51-56 s after the stored time, close to the end of the minute in
  # which the boot-time guard is tried.
  set_tests_properties(
    vm.ansible_role PROPERTIES DEPENDS
                               "vm.service_restart;vm.desktop_restart;vm.package_upgrade_remove")
endif()
