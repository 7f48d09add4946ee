client = Client(credential="gldt-4r-T5thUilQbX1WV1b7S")
