client = Client(credential="rubygems_49c1b8f5b14a548bba0036ab97784a896c5094c5c164cb4f")
