client = Client(credential="sbp_070aa77adbbab550b855b0234c6a513965819d8a")
