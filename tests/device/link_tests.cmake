kamre_add_test(packets_test SOURCES packets_test.cpp LIBS kamre_device)
kamre_add_test(link_test SOURCES link_test.cpp LIBS kamre_device kamre_sim)
