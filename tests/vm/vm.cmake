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
  # Run three at a time (scripts/test.sh), the two whose restarts must come back
  # inside a minute first, the role's two machines once the package case is done.
  set_tests_properties(vm.desktop_restart PROPERTIES COST 400)
  set_tests_properties(vm.service_restart PROPERTIES COST 300)
  set_tests_properties(vm.package_upgrade_remove PROPERTIES COST 200)
  set_tests_properties(vm.ansible_role PROPERTIES DEPENDS vm.package_upgrade_remove)
endif()
