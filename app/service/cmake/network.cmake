# The network gateway calls the network-services library and the
# synchronisation library, both shared libraries beside the program.
target_link_libraries(service PUBLIC tovira replo)
